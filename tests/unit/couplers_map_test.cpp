// The map file of --io: what a good file gives, and every fault named with
// its file and line before any device is opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cli/io_map_file.h"

namespace {
// EXPECT_TRUE rather than ASSERT_TRUE, which cannot be used in a function that returns a value.
// After a failure the caller still gets the map and its own checks go on.
IoMap Parse(const std::string& text) {
  IoMap map;
  std::string error;
  EXPECT_TRUE(ParseIoMap(text, "k.map", &map, &error)) << error;
  return map;
}

// The text also mixes line ends, among them a lone CR after the A1-A8 line, and writes keywords,
// device names and operands in varying case.
TEST(IoMapFile, AGoodFileMapsEveryRangeInOrderFromItsAddress) {
  IoMap m = Parse(
      "# Schaltschrank\n"
      "device panel tcp 192.168.0.10:502 unit 1\r\n"
      "Device Rack TCP plc.local:1502 UNIT 255   # zweites Gerät\n"
      "device v6 tcp [fd00::5]:502 unit 3\n"
      "poll 20ms\n"
      "timeout 150 ms\n"
      "on-error hold\n"
      "E1-E8 panel di 0\n"
      "e9 rack coil 100\n"
      "A1-A8 panel coil 16\r"
      "A9-A26 rack reg 40\n");
  // Stops the test on a wrong count, as the lines below index the devices.
  ASSERT_EQ(m.deviceCount, 3);
  // The brackets only separate an IPv6 address from its port and are not part of the host.
  EXPECT_EQ(m.devices[2].host, "fd00::5");
  EXPECT_EQ(m.devices[2].port, 502);
  EXPECT_EQ(m.devices[0].host, "192.168.0.10");
  EXPECT_EQ(m.devices[0].port, 502);
  // The name keeps the spelling of its device line, while the mapping lines find it as "rack": E9
  // below has device 1.
  EXPECT_EQ(m.devices[1].name, "Rack");
  EXPECT_EQ(m.devices[1].host, "plc.local");
  EXPECT_EQ(m.devices[1].unit, 255);
  EXPECT_EQ(m.pollMicros, 20000u);
  EXPECT_EQ(m.timeoutMicros, 150000u);
  EXPECT_EQ(m.onError, IoOnError::Hold);
  EXPECT_EQ(m.input[1].table, IoTable::DiscreteInputs);
  // Arrays are indexed by operand number, and a range counts up from its address: E8 is the eighth
  // input from address 0, so 7. In the same way A8 from coil 16 is 23.
  EXPECT_EQ(m.input[8].address, 7);
  EXPECT_EQ(m.input[9].device, 1);
  EXPECT_EQ(m.input[9].table, IoTable::Coils);
  EXPECT_EQ(m.input[9].address, 100);
  // An input no line mentions has device -1, since 0 is the first device.
  EXPECT_EQ(m.input[10].device, -1);
  EXPECT_EQ(m.output[8].address, 23);
  // Outputs packed into registers, bit 0 first, sixteen to a register.
  EXPECT_EQ(m.output[9].address, 40);
  // A9 begins the range at register 40. A24 is 15 outputs further on and takes bit 15, so A25
  // opens register 41.
  EXPECT_EQ(m.output[9].bit, 0);
  EXPECT_EQ(m.output[24].address, 40);
  EXPECT_EQ(m.output[24].bit, 15);
  EXPECT_EQ(m.output[25].address, 41);
  EXPECT_EQ(m.output[25].bit, 0);
  // Nine ones for E1 to E9, moved up by one because bit 0 belongs to no operand. The outputs fill
  // bits 1 to 26 likewise.
  EXPECT_EQ(MappedInputs(m), 0x1FFu << 1);
  EXPECT_EQ(MappedOutputs(m), ((1u << 26) - 1) << 1);
}

TEST(IoMapFile, DefaultsAreTenMillisecondsTwoHundredAndZero) {
  IoMap m = Parse("device a tcp 127.0.0.1:502 unit 0\nE1 a di 0\n");
  EXPECT_EQ(m.pollMicros, 10000u);
  EXPECT_EQ(m.timeoutMicros, 200000u);
  EXPECT_EQ(m.onError, IoOnError::Zero);
}

TEST(IoMapFile, EveryFaultIsNamedWithItsLine) {
  const std::string dev = "device a tcp 127.0.0.1:502 unit 1\n";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "k.map: kein Gerät (so: device panel tcp 192.168.0.10:502 unit 1)"},
      {"devise a tcp 1.2.3.4:502 unit 1\n", "k.map:1: unbekannte Anweisung 'devise'"},
      {"device a udp 1.2.3.4:502 unit 1\n", "k.map:1: Geräteart 'udp' unbekannt: tcp oder rtu"},
      {"device a tcp 1.2.3.4 unit 1\n", "k.map:1: Adresse '1.2.3.4': so: HOST:PORT, zum Beispiel 192.168.0.10:502"},
      {"device a tcp 1.2.3.4:0 unit 1\n", "k.map:1: Adresse '1.2.3.4:0': so: HOST:PORT, zum Beispiel 192.168.0.10:502"},
      {"device a tcp 1.2.3.4:502 unit 256\n", "k.map:1: Einheit '256': 0 bis 255"},
      {"device a tcp 1.2.3.4:502 slave 1\n", "k.map:1: statt 'slave' erwartet: unit N"},
      {"device a.b tcp 1.2.3.4:502 unit 1\n", "k.map:1: Gerätename 'a.b': 1 bis 16 Buchstaben, Ziffern, - und _"},
      {dev + "device A tcp 1.2.3.5:502 unit 1\n", "k.map:2: Gerät 'A' gibt es schon"},
      {dev + "E1-E8 b di 0\n", "k.map:2: Gerät 'b' unbekannt (zuerst mit device nennen)"},
      {dev + "E1-E8 a reg 0\n", "k.map:2: Eingänge kommen aus di oder coil, nicht aus reg"},
      {dev + "A1 a di 0\n", "k.map:2: Ausgänge gehen auf coil oder reg; di kann man nicht schreiben"},
      {dev + "E1 a hr 0\n", "k.map:2: Tabelle 'hr' unbekannt: di, coil oder reg"},
      {dev + "E8-E1 a di 0\n", "k.map:2: Bereich 'E8-E1' läuft rückwärts"},
      {dev + "E1-A8 a di 0\n", "k.map:2: Bereich 'E1-A8' mischt Eingänge und Ausgänge"},
      {dev + "E0-E3 a di 0\n", "k.map:2: Bereich 'E0-E3': Eingänge E1 bis E26"},
      {dev + "A20-A27 a coil 0\n", "k.map:2: Bereich 'A20-A27': Ausgänge A1 bis A26"},
      {dev + "E1 a di 65536\n", "k.map:2: Adresse '65536': 0 bis 65535"},
      {dev + "E1-E4 a di 65534\n", "k.map:2: Bereich 'E1-E4' ab Adresse 65534 endet nach 65535"},
      {dev + "E1 a di\n", "k.map:2: so: E1 GERÄT di|coil|reg ADRESSE"},
      {dev + "E1-E8 a di 0\n# gap\nE5 a coil 9\n", "k.map:4: E5 ist schon in Zeile 2 zugeordnet"},
      {dev + "A1-A16 a reg 0\nA16-A17 a coil 0\n", "k.map:3: A16 ist schon in Zeile 2 zugeordnet"},
      {dev + "poll 10\n", "k.map:2: Zeit ohne Einheit (us, ms oder s)"},
      {dev + "poll 10 min\n", "k.map:2: unbekannte Zeiteinheit 'min' (us, ms oder s)"},
      {dev + "poll 100us\n", "k.map:2: poll 100 us: 1 ms bis 10 s"},
      {dev + "timeout 1s\n", "k.map:2: timeout 1 s: 1 ms bis 999 ms"},
      {dev + "timeout 0ms\n", "k.map:2: timeout 0 us: 1 ms bis 999 ms"},
      {"device a tcp ::1:502 unit 1\n",
       "k.map:1: Adresse '::1:502': eine IPv6-Adresse steht in eckigen Klammern, so: [::1]:502"},
      {"device a tcp [::1:502 unit 1\n",
       "k.map:1: Adresse '[::1:502': eine IPv6-Adresse steht in eckigen Klammern, so: [::1]:502"},
      {dev + "on-error keep\n", "k.map:2: so: on-error zero oder on-error hold"},
      // A file cannot write control bytes onto the terminal it is named on.
      {"\x1b[2Jdevice a tcp 1.2.3.4:502 unit 1\n", "k.map:1: unbekannte Anweisung '?[2Jdevice'"},
  };
  for (const Case& c : cases) {
    // A fresh map and error for each case, so nothing left by one text can make the next one pass.
    IoMap map;
    std::string error;
    EXPECT_FALSE(ParseIoMap(c.text, "k.map", &map, &error)) << c.text;
    // Each text has a single fault and the whole message is compared, including the value as it
    // was written.
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(IoMapFile, ASerialPathMustBeATerminal) {
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"/nonexistent/ttyUSB0", "k.map:1: '/nonexistent/ttyUSB0' gibt es nicht"},
      {"/dev/null", "k.map:1: '/dev/null' ist keine serielle Schnittstelle"},
  };
  // A missing path and one that exists without being a terminal get different messages. The rest
  // of the line is valid, so only the path can be the cause.
  for (const Case& c : cases) {
    IoMap map;
    std::string error;
    EXPECT_FALSE(ParseIoMap("device r rtu " + c.path + " 19200 8E1 unit 1\n", "k.map", &map, &error));
    EXPECT_EQ(error, c.message);
  }
  // A pseudo-terminal stands in for a USB adapter.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // Access must be granted and the pair unlocked before the other end can be opened by its path.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // ptsname returns a buffer that a later call may overwrite, so the path is copied.
  std::string tty = ptsname(master);
  // Each row breaks one field. Units on a serial line run from 1 to 247, while TCP devices accept
  // 0 to 255.
  const char* rtu[][2] = {{"19200 8X1 unit 1", "k.map:1: Zeichenformat '8X1' unbekannt (so: 8N1, 8E1, 8O1, 8N2)"},
                          {"19000 8E1 unit 1", "k.map:1: Baudrate '19000' unbekannt"},
                          {"19200 8E1 unit 0", "k.map:1: Einheit '0': 1 bis 247"},
                          {"19200 8E1 unit 248", "k.map:1: Einheit '248': 1 bis 247"}};
  for (auto& f : rtu) {
    IoMap map;
    std::string error;
    EXPECT_FALSE(ParseIoMap("device r rtu " + tty + " " + f[0] + "\n", "k.map", &map, &error));
    EXPECT_EQ(error, f[1]);
  }
  // The counterpart to the refused rows: 247 is the highest unit allowed, and the lower-case
  // parity in "7o2" is stored as 'O'.
  IoMap m = Parse("device r rtu " + tty + " 9600 7o2 unit 247\nA1-A8 r coil 0\n");
  EXPECT_EQ(m.devices[0].link, IoLink::Rtu);
  EXPECT_EQ(m.devices[0].path, tty);
  EXPECT_EQ(m.devices[0].baud, 9600);
  EXPECT_EQ(m.devices[0].dataBits, 7);
  EXPECT_EQ(m.devices[0].parity, 'O');
  EXPECT_EQ(m.devices[0].stopBits, 2);
  // The master end stays open until the last parse, because the terminal's path goes away with it.
  close(master);
}

TEST(IoMapFile, APlantsSensorsCannotAlsoComeFromADevice) {
  IoMap m = Parse("device a tcp 127.0.0.1:502 unit 1\nE1-E3 a di 0\nE5 a di 9\n");
  std::string error;
  // The mask holds the inputs the plant drives, bit n for En. A plant's input that no device
  // supplies is no conflict.
  EXPECT_TRUE(CheckIoMapAgainstPlant(m, 1u << 6, "Tank", &error)) << error;       // E6 only
  // Of the two inputs only E5 is mapped as well, so it is the one named.
  EXPECT_FALSE(CheckIoMapAgainstPlant(m, (1u << 4) | (1u << 5), "Tor", &error));  // E4, E5
  EXPECT_EQ(error, "k.map:3: E5 gehört der Anlage Tor");
}

TEST(IoMapFile, AFileThatCannotBeReadIsSaidSo) {
  IoMap map;
  std::string error;
  EXPECT_FALSE(ReadIoMapFile("/nonexistent/k.map", &map, &error));
  EXPECT_EQ(error, "/nonexistent/k.map: lässt sich nicht lesen");
  // A pipe nobody writes to is refused at once, and so is a directory.
  char dir[] = "/tmp/kx-map-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string fifo = std::string(dir) + "/k.map";
  // Opening a pipe for reading normally waits for a writer, so without a check of the file type
  // the call below could hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadIoMapFile(fifo, &map, &error));
  EXPECT_EQ(error, fifo + ": ist keine gewöhnliche Datei");
  // The directory made above serves as the second path that exists but is no regular file.
  EXPECT_FALSE(ReadIoMapFile(dir, &map, &error));
  EXPECT_EQ(error, std::string(dir) + ": ist keine gewöhnliche Datei");
  // The pipe goes first, because rmdir removes only an empty directory.
  unlink(fifo.c_str());
  rmdir(dir);
}
}  // namespace
