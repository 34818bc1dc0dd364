// The class code, the teacher's token and the pupils' cookies: random
// from the kernel (getrandom), compared in constant time.
#pragma once
#include <string>

// False only when the kernel gives no randomness; the server does not start
// then rather than hand out guessable secrets.
bool RandomBytes(void* out, size_t len);
// 2 * bytes lower-case hex digits.
std::string RandomHex(size_t bytes);
// Six characters a pupil can read off a projector and type: capitals and
// digits without the look-alikes 0/O, 1/I/L.
std::string RandomClassCode();
// Equal length and bytes; the time taken depends on the lengths only.
bool SecretsEqual(const std::string& a, const std::string& b);
