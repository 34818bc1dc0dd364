// How kalvex and its classroom server find each other. "kalvex --serve"
// starts the program kalvex-serve in its own place, with the same command
// line, and names itself in the variable: the server runs that kalvex for
// every pupil and every grading, and takes the pages from beside it.
#pragma once

inline constexpr const char* ServeProgramName = "kalvex-serve";
inline constexpr const char* ServeKalvexVariable = "KALVEX_SERVE_KALVEX";
