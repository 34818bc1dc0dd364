// Texts that came from outside (a file's bytes, a file or host name, a
// network peer) made safe to show on a terminal: a control character in a
// message would otherwise move the cursor, ring the bell or rewrite the
// screen of whoever reads the message.
#pragma once
#include <string>
#include <string_view>

// text with every control character but the line end and the tab shown as
// "?": C0 controls, DEL, and the C1 controls a UTF-8 terminal may act on
// (U+0080 to U+009F, and their bare bytes, which some terminals take as
// 8-bit controls). Everything else, UTF-8 included, stays as it is.
std::string SafeText(std::string_view text);
