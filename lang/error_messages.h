// The numbers and texts of the error box, the one way errors reach the user.
// Codes 1 to 9 come from the checker, 10 from printing, 11 from the DOS
// shell, 12 from a save that did not reach the disk, 13 from a load that
// could not keep the whole file. The texts are shown
// exactly as they stand, leading and trailing blanks included, so they live
// here once and every caller passes these constants to ShowErrorBox.
#pragma once
#include <cstdint>

#include "platform/text.h"

using ErrorCode = uint8_t;

inline constexpr ErrorCode ErrOperationMissing = 1;
inline constexpr ErrorCode ErrOperandMissing = 2;
inline constexpr ErrorCode ErrEndMissing = 3;
inline constexpr ErrorCode ErrNumberTooSmall = 4;
inline constexpr ErrorCode ErrNumberTooLarge = 5;
inline constexpr ErrorCode ErrOpenBracketMissing = 6;
inline constexpr ErrorCode ErrCloseBracketMissing = 7;
inline constexpr ErrorCode ErrWrongCharacter = 8;
inline constexpr ErrorCode ErrCannotSet = 9;
inline constexpr ErrorCode ErrPrinterNotReady = 10;
inline constexpr ErrorCode ErrShellMissing = 11;
inline constexpr ErrorCode ErrNotSaved = 12;
inline constexpr ErrorCode ErrFileCut = 13;

inline constexpr Text MsgOperationMissing = " 'Operation' Fehlt "_cp;
inline constexpr Text MsgOperandMissing = " 'Operant' Fehlt "_cp;
inline constexpr Text MsgEndMissing = " 'PE' Fehlt "_cp;
inline constexpr Text MsgNumberTooSmall = " Zahl zu glein "_cp;
inline constexpr Text MsgNumberTooLarge = " Zahl zu groß "_cp;
inline constexpr Text MsgOpenBracketMissing = " (  Klammer fehlt "_cp;
inline constexpr Text MsgCloseBracketMissing = " )  Klammer fehlt "_cp;
inline constexpr Text MsgWrongCharacter = " Falsches Zeichen "_cp;
// Code 9 has two texts: an input, or a timer, with S or R.
inline constexpr Text MsgInputCannotBeSet = " Eingang kann nicht gesetz werden "_cp;
inline constexpr Text MsgTimerCannotBeSet = " T  kann nicht gesetz werden "_cp;
inline constexpr Text MsgPrinterNotReady = " Drucker nicht bereit "_cp;
inline constexpr Text MsgShellMissing = " Command.com liegt nicht im Root"_cp;
// Under error 11 too: a pupil's session in the classroom has no shell.
inline constexpr Text MsgShellLocked = "DOS-Shell im Klassenraum gesperrt"_cp;
inline constexpr Text MsgNotSaved = " Datei nicht gespeichert "_cp;
// A load that could not keep all of the file names the first line cut.
inline constexpr Text MsgFileCut = " Datei gekürzt "_cp;
