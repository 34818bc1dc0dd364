#include "platform/key_decoder.h"

#include <cstring>

#include "platform/cp437.h"

// ---------------------------------------------------------------- queues

void KeyQueueClear(KeyQueue& q) {
  q.head = 0;
  q.count = 0;
}

bool KeyQueuePush(KeyQueue& q, BiosKey k) {
  if (q.count >= KeyQueueCapacity) return false;
  q.keys[(q.head + q.count) % KeyQueueCapacity] = k;
  ++q.count;
  return true;
}

bool KeyQueuePop(KeyQueue& q, BiosKey* k) {
  if (q.count == 0) return false;
  *k = q.keys[q.head];
  q.head = static_cast<uint16_t>((q.head + 1) % KeyQueueCapacity);
  --q.count;
  return true;
}

void MouseQueueClear(MouseQueue& q, MouseReport state) {
  q.head = 0;
  q.count = 0;
  q.last = state;
}

void MouseQueuePush(MouseQueue& q, MouseReport r) {
  bool change = r.left != q.last.left || r.right != q.last.right;
  if (!change && r.x == q.last.x && r.y == q.last.y) return;
  if (!change && q.count > 0) {
    MouseEvent& tail = q.events[(q.head + q.count - 1) % MouseQueueCapacity];
    if (!tail.buttonChange) {
      tail.report = r;
      q.last = r;
      return;
    }
  }
  // Full: a motion waits for the next report; a button change replaces the
  // newest motion or, failing that, is lost (256 unread changes).
  if (q.count >= MouseQueueCapacity) {
    if (!change) return;
    MouseEvent& tail = q.events[(q.head + q.count - 1) % MouseQueueCapacity];
    if (tail.buttonChange) return;
    tail = {r, true};
    q.last = r;
    return;
  }
  q.events[(q.head + q.count) % MouseQueueCapacity] = {r, change};
  ++q.count;
  q.last = r;
}

MouseReport MouseQueueTake(MouseQueue& q, MouseReport current) {
  while (q.count > 0) {
    MouseEvent e = q.events[q.head];
    q.head = static_cast<uint16_t>((q.head + 1) % MouseQueueCapacity);
    --q.count;
    bool change = e.report.left != current.left || e.report.right != current.right;
    current = e.report;
    if (change) break;
  }
  return current;
}

// ---------------------------------------------------------------- key tables

namespace {

enum Modifier { ModNone, ModShift, ModCtrl, ModAlt };

// Scan codes of the PC keyboard for a key plain, with Shift, Ctrl and Alt.
struct NamedKey {
  uint8_t scan[4];
};

constexpr NamedKey KeyUp = {{72, 72, 141, 152}};
constexpr NamedKey KeyDown = {{80, 80, 145, 160}};
constexpr NamedKey KeyLeft = {{75, 75, 115, 155}};
constexpr NamedKey KeyRight = {{77, 77, 116, 157}};
constexpr NamedKey KeyHome = {{71, 71, 119, 151}};
constexpr NamedKey KeyEnd = {{79, 79, 117, 159}};
constexpr NamedKey KeyPgUp = {{73, 73, 132, 153}};
constexpr NamedKey KeyPgDn = {{81, 81, 118, 161}};
constexpr NamedKey KeyIns = {{82, 82, 146, 162}};
constexpr NamedKey KeyDel = {{83, 83, 147, 163}};
constexpr NamedKey KeyNone = {{0, 0, 0, 0}};

constexpr NamedKey FunctionKey(int n) {  // F1..F10
  return {{static_cast<uint8_t>(58 + n), static_cast<uint8_t>(83 + n),
           static_cast<uint8_t>(93 + n), static_cast<uint8_t>(103 + n)}};
}

// Final byte of "CSI [1;m] X" and "SS3 X": cursor keys, Home/End, F1-F4.
NamedKey KeyOfFinal(uint8_t f) {
  switch (f) {
    case 'A': return KeyUp;
    case 'B': return KeyDown;
    case 'C': return KeyRight;
    case 'D': return KeyLeft;
    case 'H': return KeyHome;
    case 'F': return KeyEnd;
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    default: return KeyNone;
  }
}

// "CSI n ~" of VT220, xterm, rxvt and the Linux console.
struct TildeKey {
  uint8_t number;
  NamedKey key;
  Modifier impliedModifier;  // rxvt sends Shift-F3..F10 under their own numbers
};

constexpr TildeKey TildeKeys[] = {
    {1, KeyHome, ModNone},         {2, KeyIns, ModNone},           {3, KeyDel, ModNone},
    {4, KeyEnd, ModNone},          {5, KeyPgUp, ModNone},          {6, KeyPgDn, ModNone},
    {7, KeyHome, ModNone},         {8, KeyEnd, ModNone},           {11, FunctionKey(1), ModNone},
    {12, FunctionKey(2), ModNone}, {13, FunctionKey(3), ModNone},  {14, FunctionKey(4), ModNone},
    {15, FunctionKey(5), ModNone}, {17, FunctionKey(6), ModNone},  {18, FunctionKey(7), ModNone},
    {19, FunctionKey(8), ModNone}, {20, FunctionKey(9), ModNone},  {21, FunctionKey(10), ModNone},
    {25, FunctionKey(3), ModShift}, {26, FunctionKey(4), ModShift}, {28, FunctionKey(5), ModShift},
    {29, FunctionKey(6), ModShift}, {31, FunctionKey(7), ModShift}, {32, FunctionKey(8), ModShift},
    {33, FunctionKey(9), ModShift}, {34, FunctionKey(10), ModShift},
};

// Scan codes of Alt with a letter, a to z.
constexpr uint8_t AltLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The xterm modifier parameter (1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8) as
// the one PC modifier that gives the key its code; Ctrl wins over Alt.
Modifier ModifierOf(int param) {
  if (param < 2) return ModNone;
  int bits = param - 1;
  if (bits & 4) return ModCtrl;
  if (bits & (2 | 8)) return ModAlt;
  if (bits & 1) return ModShift;
  return ModNone;
}

BiosKey Extended(uint8_t scan) { return {0, scan}; }

// ---------------------------------------------------------------- tokens

enum class TokenKind { Incomplete, Key, Mouse, Drop, StringStart, SkipCsi };

struct MouseToken {
  int button;  // the protocol's button byte without the modifier bits
  int col;     // 0-based
  int row;
  bool release;
};

struct Token {
  TokenKind kind;
  size_t consumed;
  BiosKey key;
  MouseToken mouse;
};

Token Incomplete() { return {TokenKind::Incomplete, 0, {0, 0}, {}}; }
Token Drop(size_t n) { return {TokenKind::Drop, n, {0, 0}, {}}; }
Token KeyToken(size_t n, BiosKey k) { return {TokenKind::Key, n, k, {}}; }
Token NamedToken(size_t n, const NamedKey& key, Modifier mod) {
  if (key.scan[0] == 0) return Drop(n);
  return KeyToken(n, Extended(key.scan[mod]));
}

bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// A typed byte below 128: Enter from CR or LF, Backspace from DEL or ^H.
BiosKey PlainKey(uint8_t b) {
  switch (b) {
    case 13:
    case 10: return {13, 28};
    case 127:
    case 8: return {8, 14};
    case 9: return {9, 15};
    case 27: return {27, 1};
    case 0: return {0, 3};  // Ctrl-@ is an extended key on the PC
    default: return {b, 0};
  }
}

// CP437 codes by code point, sorted, for a binary search: typing speed is
// no concern, but a paste or a mouse drag should cost little. Sorted by the
// compiler, so that a start does not spend its first instructions on it.
struct ReverseTable {
  char32_t cp[256] = {};
  uint8_t code[256] = {};
  int count = 0;
  constexpr ReverseTable() {
    for (int c = 1; c < 256; ++c) {
      if (UnicodeToCp437(Cp437ToUnicode[c]) != c) continue;
      int i = count++;
      while (i > 0 && cp[i - 1] > Cp437ToUnicode[c]) {
        cp[i] = cp[i - 1];
        code[i] = code[i - 1];
        --i;
      }
      cp[i] = Cp437ToUnicode[c];
      code[i] = static_cast<uint8_t>(c);
    }
  }
  constexpr int Find(char32_t u) const {
    int lo = 0, hi = count;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (cp[mid] < u) lo = mid + 1;
      else hi = mid;
    }
    if (lo < count && cp[lo] == u) return code[lo];
    return UnicodeToCp437(u);  // the few code points with a second spelling
  }
};
constexpr ReverseTable reverse;

Token Utf8Token(const uint8_t* s, size_t n, size_t offset) {
  char32_t cp;
  int k = DecodeUtf8(s + offset, n - offset, &cp);
  if (k == 0) return Incomplete();
  size_t used = offset + static_cast<size_t>(k);
  if (cp == 0xFFFD || offset > 0) return Drop(used);
  int code = reverse.Find(cp);
  if (code < 0) return Drop(used);
  return KeyToken(used, {static_cast<uint8_t>(code), 0});
}

struct CsiParams {
  uint8_t prefix;        // '<', '=', '>', '?' or 0
  bool intermediate;     // any byte 0x20..0x2F
  int count;
  int value[8];
};

int Param(const CsiParams& p, int i, int fallback) {
  return i < p.count && p.value[i] >= 0 ? p.value[i] : fallback;
}

// A key given as its code point and modifier, as xterm's modifyOtherKeys
// ("CSI 27;m;c ~") and the "CSI c;m u" protocol send it.
Token OtherKey(size_t n, int code, int modifierParam) {
  Modifier mod = ModifierOf(modifierParam);
  bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  int lower = letter ? (code | 0x20) : code;
  if (mod == ModAlt) {
    if (letter) return KeyToken(n, Extended(AltLetterScan[lower - 'a']));
    if (code >= '1' && code <= '9') return KeyToken(n, Extended(static_cast<uint8_t>(120 + code - '1')));
    if (code == '0') return KeyToken(n, Extended(129));
    if (code == '-') return KeyToken(n, Extended(130));
    if (code == '=') return KeyToken(n, Extended(131));
    return Drop(n);
  }
  if (mod == ModCtrl) {
    if (letter) return KeyToken(n, {static_cast<uint8_t>(lower & 31), 0});
    if (code == '@' || code == ' ' || code == '2') return KeyToken(n, {0, 3});
    return Drop(n);
  }
  if (code < 128) return KeyToken(n, PlainKey(static_cast<uint8_t>(code)));
  int cp437 = reverse.Find(static_cast<char32_t>(code));
  if (cp437 < 0) return Drop(n);
  return KeyToken(n, {static_cast<uint8_t>(cp437), 0});
}

Token CsiFinal(const CsiParams& p, uint8_t f, size_t n) {
  if (p.prefix == '<') {
    if ((f != 'M' && f != 'm') || p.count < 3) return Drop(n);
    Token t = {TokenKind::Mouse, n, {0, 0}, {Param(p, 0, 0), Param(p, 1, 1) - 1, Param(p, 2, 1) - 1, f == 'm'}};
    return t;
  }
  // Answers to queries (device attributes, mode reports) and anything with
  // an intermediate byte are no keys.
  if (p.prefix != 0 || p.intermediate) return Drop(n);
  int first = Param(p, 0, 1);
  Modifier mod = ModifierOf(Param(p, 1, 1));
  switch (f) {
    case '~':
      if (first == 27 && p.count >= 3) return OtherKey(n, Param(p, 2, 0), Param(p, 1, 1));
      for (const TildeKey& t : TildeKeys)
        if (t.number == first) return NamedToken(n, t.key, mod == ModNone ? t.impliedModifier : mod);
      return Drop(n);  // F11, F12, bracketed-paste markers, unknown numbers
    case '^':  // rxvt: Ctrl
    case '@':  // rxvt: Ctrl-Shift
      for (const TildeKey& t : TildeKeys)
        if (t.number == first) return NamedToken(n, t.key, ModCtrl);
      return Drop(n);
    case '$':  // rxvt: Shift
      for (const TildeKey& t : TildeKeys)
        if (t.number == first) return NamedToken(n, t.key, ModShift);
      return Drop(n);
    case 'R':
      // F3 with a modifier is "CSI 1;m R", which a cursor-position report
      // for row 1 would look like too; nothing here asks for such reports.
      if (p.count == 0) return NamedToken(n, FunctionKey(3), ModNone);
      if (p.count == 2 && first == 1 && Param(p, 1, 1) <= 16) return NamedToken(n, FunctionKey(3), mod);
      return Drop(n);
    case 'a': return NamedToken(n, KeyUp, ModShift);  // rxvt Shift-arrows
    case 'b': return NamedToken(n, KeyDown, ModShift);
    case 'c': return NamedToken(n, KeyRight, ModShift);
    case 'd': return NamedToken(n, KeyLeft, ModShift);
    case 'Z': return KeyToken(n, Extended(15));  // Shift-Tab
    case 'u': return p.count >= 1 ? OtherKey(n, first, Param(p, 1, 1)) : Drop(n);
    default:
      if (p.count == 0 || (p.count <= 2 && first == 1)) return NamedToken(n, KeyOfFinal(f), mod);
      return Drop(n);
  }
}

// s[0..n) starts with ESC [.
Token CsiToken(const uint8_t* s, size_t n) {
  if (n < 3) return Incomplete();
  if (s[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (n < 4) return Incomplete();
    if (s[3] >= 'A' && s[3] <= 'E') return NamedToken(4, FunctionKey(s[3] - 'A' + 1), ModNone);
    return Drop(IsFinal(s[3]) ? 4 : 3);
  }
  if (s[2] == 'M') {  // X10 mouse: ESC [ M b x y, three raw bytes
    if (n < 6) return Incomplete();
    int b = s[3] - 32;
    Token t = {TokenKind::Mouse, 6, {0, 0}, {b, s[4] - 33, s[5] - 33, (b & 3) == 3 && !(b & 64)}};
    return t;
  }
  CsiParams p = {0, false, 0, {}};
  size_t i = 2;
  if (s[i] >= '<' && s[i] <= '?') p.prefix = s[i++];
  bool inNumber = false;
  // A digit after an intermediate byte breaks the form of a sequence (a
  // mouse report with a negative column); it is still one sequence up to its
  // final byte, and none of it may be typed.
  bool malformed = false;
  for (; i < n; ++i) {
    uint8_t b = s[i];
    if (b >= '0' && b <= '9') {
      if (p.intermediate) {
        malformed = true;
        continue;
      }
      if (!inNumber) {
        if (p.count < 8) p.value[p.count] = 0;
        ++p.count;
        inNumber = true;
      }
      int k = p.count - 1;
      if (k < 8 && p.value[k] < 100000) p.value[k] = p.value[k] * 10 + (b - '0');
    } else if (b == ';' || b == ':') {
      if (!inNumber) {
        if (p.count < 8) p.value[p.count] = -1;
        ++p.count;
      }
      inNumber = false;
    } else if (b >= 0x3C && b <= 0x3F) {
      p.intermediate = true;  // a private marker out of place: not a key
    } else if (b == '$' && p.prefix == 0 && !p.intermediate) {
      return CsiFinal(p, b, i + 1);  // rxvt ends its Shift keys with '$'
    } else if (b >= 0x20 && b <= 0x2F) {
      p.intermediate = true;
    } else if (IsFinal(b)) {
      if (p.count > 8 || malformed) return Drop(i + 1);
      return CsiFinal(p, b, i + 1);
    } else {
      return Drop(i);  // a control byte cuts the sequence short
    }
  }
  if (n >= DecoderPendingCapacity) return {TokenKind::SkipCsi, n, {0, 0}, {}};
  return Incomplete();
}

// s[0..n) starts with ESC O.
Token Ss3Token(const uint8_t* s, size_t n) {
  size_t i = 2;
  int modifier = 0;
  // Old xterms put the modifier between: ESC O 5 A.
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    if (modifier < 100) modifier = modifier * 10 + (s[i] - '0');
    ++i;
  }
  if (i >= n) return Incomplete();
  uint8_t f = s[i];
  size_t used = i + 1;
  Modifier mod = ModifierOf(modifier);
  if (!IsFinal(f)) {
    if (i > 2) return Drop(i);
    return KeyToken(2, Extended(AltLetterScan['o' - 'a']));  // Alt-Shift-O, then the byte
  }
  if (f == 'M') return KeyToken(used, {13, 28});           // keypad Enter
  if (f == 'X') return KeyToken(used, {'=', 0});
  if (f >= 'j' && f <= 'y') {  // keypad in application mode: * + , - . / 0..9
    return KeyToken(used, {static_cast<uint8_t>(f - 'j' + '*'), 0});
  }
  switch (f) {  // rxvt Ctrl-arrows
    case 'a': return NamedToken(used, KeyUp, ModCtrl);
    case 'b': return NamedToken(used, KeyDown, ModCtrl);
    case 'c': return NamedToken(used, KeyRight, ModCtrl);
    case 'd': return NamedToken(used, KeyLeft, ModCtrl);
    default: return NamedToken(used, KeyOfFinal(f), mod);
  }
}

// s[0..n) starts with ESC.
Token EscToken(const uint8_t* s, size_t n) {
  if (n < 2) return Incomplete();
  uint8_t b = s[1];
  switch (b) {
    case '[': return CsiToken(s, n);
    case 'O': return Ss3Token(s, n);
    // Device strings. DCS (ESC P) and SOS (ESC X) stay Alt-Shift letters:
    // nothing here asks the terminal for them, and Caps Lock makes them keys.
    case ']':  // OSC
    case '_':  // APC
    case '^':  // PM
      return {TokenKind::StringStart, 2, {0, 0}, {}};
    case 27: return KeyToken(1, {27, 1});  // Esc, and the second one starts anew
    case '-': return KeyToken(2, Extended(130));
    case '=': return KeyToken(2, Extended(131));
    default: break;
  }
  if (b >= 'a' && b <= 'z') return KeyToken(2, Extended(AltLetterScan[b - 'a']));
  if (b >= 'A' && b <= 'Z') return KeyToken(2, Extended(AltLetterScan[b - 'A']));
  if (b >= '1' && b <= '9') return KeyToken(2, Extended(static_cast<uint8_t>(120 + b - '1')));
  if (b == '0') return KeyToken(2, Extended(129));
  if (b >= 0x80) return Utf8Token(s, n, 1);  // Alt with a non-ASCII character: no PC key
  return Drop(2);
}

Token NextToken(const uint8_t* s, size_t n) {
  uint8_t b = s[0];
  if (b == 27) return EscToken(s, n);
  if (b < 0x80) return KeyToken(1, PlainKey(b));
  return Utf8Token(s, n, 0);
}

void ApplyMouse(const MouseToken& m, bool screenHidden, MouseQueue& mouse) {
  if (m.button & 64) return;  // the wheel, and buttons 8 to 11
  if (m.button & 128) return;
  // A button held from before may still go up; nothing may go down.
  if (screenHidden && !m.release && (m.button & 3) != 3) return;
  // A terminal larger than the screen reports clicks beside it; the DOS
  // pointer never gets there, so such a press must not land on the edge.
  bool outside = m.col >= 80 || m.row >= 25;
  if (outside && !m.release && !(m.button & 32)) return;
  MouseReport r = mouse.last;
  int col = m.col < 0 ? 0 : (m.col > 79 ? 79 : m.col);
  int row = m.row < 0 ? 0 : (m.row > 24 ? 24 : m.row);
  r.x = static_cast<uint16_t>(col * 8);
  r.y = static_cast<uint16_t>(row * 8);
  int button = m.button & 3;
  if (m.release) {
    if (button == 0) r.left = false;
    if (button == 2) r.right = false;
    if (button == 3) r.left = r.right = false;
  } else if (m.button & 32) {
    // Motion names the button held; a release lost on the way heals here.
    if (button == 3) r.left = r.right = false;
    if (button == 0) r.left = true;
    if (button == 2) r.right = true;
  } else {
    if (button == 0) r.left = true;
    if (button == 2) r.right = true;
  }
  MouseQueuePush(mouse, r);
}

}  // namespace

// ---------------------------------------------------------------- decoder

void DecoderReset(KeyDecoder& d) {
  d.pendingLen = 0;
  d.mode = DecoderMode::Normal;
  d.lastByteMicros = 0;
  d.screenHidden = false;
}

namespace {

// Runs the tokens of w[0..n); an unfinished tail goes back into pending.
void DecodeWork(KeyDecoder& d, const uint8_t* w, size_t n, KeyQueue& keys, MouseQueue& mouse) {
  size_t i = 0;
  while (i < n) {
    if (d.mode == DecoderMode::String) {
      // A device string (DCS, OSC, ...) ends with BEL or ESC \; any other
      // ESC ends it too and starts a sequence of its own.
      uint8_t b = w[i];
      if (b == 7 || b == 0x18 || b == 0x1A) {
        d.mode = DecoderMode::Normal;
        ++i;
      } else if (b == 27) {
        if (i + 1 >= n) break;  // keep the ESC for the next read
        d.mode = DecoderMode::Normal;
        if (w[i + 1] == '\\') i += 2;
      } else {
        ++i;
      }
      continue;
    }
    if (d.mode == DecoderMode::SkipCsi) {
      uint8_t b = w[i];
      if (b >= 0x20 && b <= 0x3F) {
        ++i;
      } else {
        d.mode = DecoderMode::Normal;
        if (IsFinal(b)) ++i;
      }
      continue;
    }
    Token t = NextToken(w + i, n - i);
    switch (t.kind) {
      case TokenKind::Incomplete:
        if (n - i > DecoderPendingCapacity) {
          i = n;  // no sequence is that long: drop it
          continue;
        }
        goto keep_tail;
      case TokenKind::Key:
        // A key typed while a button is reported held ends the hold: a
        // release lost on the way (the terminal lost the focus meanwhile)
        // would otherwise leave the keyboard unread until the next click.
        if (mouse.last.left || mouse.last.right) MouseQueuePush(mouse, {mouse.last.x, mouse.last.y, false, false});
        KeyQueuePush(keys, t.key);
        break;
      case TokenKind::Mouse: ApplyMouse(t.mouse, d.screenHidden, mouse); break;
      case TokenKind::Drop: break;
      case TokenKind::StringStart: d.mode = DecoderMode::String; break;
      case TokenKind::SkipCsi: d.mode = DecoderMode::SkipCsi; break;
    }
    i += t.consumed;
  }
keep_tail:
  d.pendingLen = static_cast<uint8_t>(n - i);
  std::memmove(d.pending, w + i, n - i);
}

}  // namespace

void DecoderFeed(KeyDecoder& d, const uint8_t* bytes, size_t n, uint64_t nowMicros, KeyQueue& keys,
                 MouseQueue& mouse) {
  if (n == 0) return;
  d.lastByteMicros = nowMicros;
  while (n > 0) {
    size_t chunk = n < static_cast<size_t>(DecoderChunk) ? n : static_cast<size_t>(DecoderChunk);
    size_t held = d.pendingLen;
    std::memcpy(d.work, d.pending, held);
    std::memcpy(d.work + held, bytes, chunk);
    d.pendingLen = 0;
    DecodeWork(d, d.work, held + chunk, keys, mouse);
    bytes += chunk;
    n -= chunk;
  }
}

void DecoderExpire(KeyDecoder& d, uint64_t nowMicros, KeyQueue& keys) {
  if (DecoderDeadline(d) == 0 || nowMicros < DecoderDeadline(d)) return;
  if (d.mode == DecoderMode::Normal && d.pendingLen >= 1 && d.pending[0] == 27) {
    if (d.pendingLen == 1) KeyQueuePush(keys, {27, 1});
    if (d.pendingLen == 2 && d.pending[1] == 'O') KeyQueuePush(keys, Extended(24));
    if (d.pendingLen == 2 && d.pending[1] == '[') KeyQueuePush(keys, Extended(26));
  }
  d.pendingLen = 0;
  d.mode = DecoderMode::Normal;
}

uint64_t DecoderDeadline(const KeyDecoder& d) {
  if (d.pendingLen == 0 && d.mode == DecoderMode::Normal) return 0;
  return d.lastByteMicros + DecoderEscTimeoutMicros;
}
