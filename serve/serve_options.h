// The options of "kalvex --serve": the classroom server's address, the
// class folder and the limits. Given --serve, every option on the command
// line is the server's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ServeSettings {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string classDir;
  int keepMinutes = 30;
  int maxPupils = 40;
  std::string tlsCert, tlsKey;
  std::string classCode;     // empty: drawn at start
  std::string teacherToken;  // empty: drawn at start
  std::string taskDir;       // scenario files to grade each save with; empty: none
  int gradeLimitSeconds = 20;  // a grading still running then is cut off: "Zeitlimit"
};

inline constexpr int MaxPupilsLimit = 200;
inline constexpr size_t TeacherTokenMin = 16;
inline constexpr int GradeLimitMost = 600;

// "--serve" stands on the command line.
bool ServeRequested(int argc, char** argv);
// False with a German message naming the fault.
bool ParseServeOptions(int argc, char** argv, ServeSettings* settings, std::string* error);

// The hosts the start lines name for the pupils' address. A server on every
// interface (0.0.0.0, ::) names the machine's own IPv4 addresses, loopback
// left out, in the order given: a pupil's Chromebook seldom knows the
// teacher's machine by its name. The name only when there is no address.
std::vector<std::string> ShownHosts(const std::string& host, const std::vector<std::string>& ownAddresses,
                                    const std::string& machineName);
