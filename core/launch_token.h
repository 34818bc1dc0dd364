// The launch check between the two programs: Kalvex starts tulmar with this
// 10-character word as its only argument, and tulmar shows nothing without
// it. It keeps the help viewer from being started by hand; it is not a
// secret. The main program joins it from its two halves when it starts the
// help program.
#pragma once

inline constexpr char LaunchTokenFirstHalf[] = "KvXhl";
inline constexpr char LaunchTokenSecondHalf[] = "p7Tul";
inline constexpr char LaunchToken[] = "KvXhlp7Tul";
static_assert(sizeof(LaunchToken) == 11, "the token has 10 characters");

// The whole word and the halves are one value: the two programs must agree.
constexpr bool LaunchTokenIsItsHalves() {
  for (int i = 0; i < 5; ++i)
    if (LaunchToken[i] != LaunchTokenFirstHalf[i] || LaunchToken[5 + i] != LaunchTokenSecondHalf[i])
      return false;
  return sizeof(LaunchTokenFirstHalf) == 6 && sizeof(LaunchTokenSecondHalf) == 6;
}
static_assert(LaunchTokenIsItsHalves(), "the token is its two halves joined");
