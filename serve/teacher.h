// The teacher's side of the classroom server: the class as JSON, for the
// API and for the teacher's page, which gets it again at every change.
#pragma once
#include <string>

inline constexpr const char* TeacherCookieName = "kx_teacher";

// Every pupil signed in with the session's last state.
std::string ClassJson();
// The cookie the teacher's page was given (constant time).
bool TeacherCookieOk(const std::string& value);
// The task folder's scenario files (*.scn, any case), read again after an
// upload.
void TaskScenariosRead();
