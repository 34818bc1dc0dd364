/*
 * Holds the one table of signed-in pupils and searches it by name or by token; rows not in use are
 * passed over.
 */
#include "serve/pupils.h"

#include "serve/names.h"
#include "serve/secrets.h"

PupilTable Pupils;

int PupilCount() {
  int n = 0;
  for (const PupilSession& p : Pupils.row) n += p.used ? 1 : 0;
  return n;
}

int PupilFind(const std::string& name) {
  std::string key = PupilNameKey(name);
  for (int i = 0; i < PupilSlots; ++i)
    if (Pupils.row[i].used && Pupils.row[i].key == key) return i;
  return -1;
}

int PupilByToken(const std::string& token) {
  int found = -1;
  // Every row is compared, so the time says nothing about which one matched.
  for (int i = 0; i < PupilSlots; ++i) {
    const PupilSession& p = Pupils.row[i];
    if (p.used && !p.token.empty() && SecretsEqual(p.token, token)) found = i;
  }
  // An empty token belongs to nobody, whatever the loop found.
  return token.empty() ? -1 : found;
}
