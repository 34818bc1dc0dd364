#!/usr/bin/python3
"""The pupil's page of the classroom server in a real browser (headless
chromium through selenium): sign-in, the editor, a run with a lamp, a save
into the pupil's folder, the shell refused, the dialog kept inside, taking
the session over, upload and download, refused sign-ins, Ctrl-C, a session
killed from outside.

Usage: pupil_page_test.py KALVEX. Exits 77 (skipped) without chromium,
chromium-driver or python3-selenium. With KX_SCREENSHOT=FILE the lesson
saves the run screen with input 1 on as FILE: the README's picture is made
so, with PupilPage.test_a_lesson and FILE docs/classroom-pupil-page.png."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("python3-selenium is not installed (scripts/setup --tests)")
    sys.exit(77)

KALVEX = sys.argv.pop(1) if len(sys.argv) > 1 else "build-test/bin/kalvex"
CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    print("chromium or chromium-driver is not installed (scripts/setup --tests)")
    sys.exit(77)

WAIT = 15  # seconds for any awaited effect; the tests never wait for quiet

# The cell's colours as the DOM renderer gives them: the classes of the span
# that holds the column.
CELL_CLASSES = """
const row = document.querySelectorAll('.xterm-rows > div')[arguments[0]];
if (!row) return null;
let col = 0;
for (const span of row.childNodes) {
  const n = (span.textContent || '').length;
  if (arguments[1] < col + n) return span.className || '';
  col += n;
}
return null;
"""


class ClassServer:
    # extra: further options of the server (the teacher's test adds its own).
    def __init__(self, extra=(), prefix="kx-browser-class-"):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.log = open(os.path.join(self.dir, "..", os.path.basename(self.dir) + ".log"), "w+")
        self.proc = subprocess.Popen(
            [KALVEX, "--serve", "127.0.0.1:0", "--class", self.dir, "--class-code", "ABC123"] + list(extra),
            stderr=self.log)
        deadline = time.monotonic() + WAIT
        self.port = None
        while self.port is None and time.monotonic() < deadline:
            self.log.seek(0)
            m = re.search(r"Schüler: http://127\.0\.0\.1:(\d+)/", self.log.read())
            if m:
                self.port = int(m.group(1))
            else:
                time.sleep(0.05)
        assert self.port, "the server gave no address"
        self.url = "http://127.0.0.1:%d" % self.port

    # The process of the pupil's latest session, as the server logged it.
    def session_pid(self, name):
        self.log.seek(0)
        found = re.findall(r"Sitzung von %s gestartet \(Prozess (\d+)\)" % re.escape(name), self.log.read())
        return int(found[-1]) if found else None

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        status = self.proc.wait(timeout=30)
        self.log.close()
        os.unlink(self.log.name)
        shutil.rmtree(self.dir, ignore_errors=True)
        return status


# extra: further chromium flags (the latency benchmark's).
def browser(extra=()):
    o = Options()
    o.binary_location = CHROMIUM
    for a in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              "--user-data-dir=" + tempfile.mkdtemp(prefix="kx-chromium-"), "--window-size=1280,800"]:
        o.add_argument(a)
    for a in extra:
        o.add_argument(a)
    if os.geteuid() == 0:
        o.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(DRIVER), options=o)


def rows(d):
    return [r.text.replace("\xa0", " ") for r in d.find_elements(By.CSS_SELECTOR, ".xterm-rows > div")]


def wait_row(d, row, text):
    def shows(_):
        r = rows(d)
        return len(r) > row and text in r[row]
    try:
        WebDriverWait(d, WAIT, poll_frequency=0.02).until(shows)
    except Exception:
        raise AssertionError("row %d never showed %r:\n%s" % (row, text, "\n".join(rows(d))))


def wait_for(d, what, condition):
    try:
        WebDriverWait(d, WAIT, poll_frequency=0.02).until(lambda _: condition())
    except Exception:
        raise AssertionError("never: %s\n%s" % (what, "\n".join(rows(d))))


# Windows of a school's PCs and a tablet held either way: (width, height,
# a touch device's viewport).
WINDOWS = [(1366, 768, False), (1024, 768, False), (800, 1280, True)]

# What keeps a pupil from seeing the whole page or the whole 80 x 25 screen
# of the terminal under arguments[0]: the page wider than the window,
# anything reaching past its right edge (cut off, or a scroll bar), a row
# not 80 columns or outside the window, the screen cut by a box that clips
# or covered by something else, and the terminal's own black background
# showing beside the screen. arguments[1]: scroll the terminal into view
# first (on a page longer than the window).
LAYOUT_FAULTS = r"""
const de = document.documentElement, W = de.clientWidth, H = de.clientHeight;
const name = (e) => e ? e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
  (typeof e.className === 'string' && e.className ? '.' + e.className.trim().split(/\s+/).join('.') : '') : 'nothing';
const at = (r) => '[' + [r.left, r.top, r.right, r.bottom].map(Math.round).join(',') + ']';
const outside = (r, b) => r.left < b.left - 0.5 || r.top < b.top - 0.5 || r.right > b.right + 0.5 || r.bottom > b.bottom + 0.5;
const win = {left: 0, top: 0, right: W, bottom: H};
const faults = [];
if (de.scrollWidth > W) faults.push('the page is ' + de.scrollWidth + ' px wide in a window of ' + W);
for (const e of document.body.querySelectorAll('*')) {
  const r = e.getBoundingClientRect();
  if (r.width > 0 && r.height > 0 && r.right > W + 0.5 && getComputedStyle(e).visibility !== 'hidden')
    faults.push(name(e) + ' reaches past the window: ' + at(r) + ' in ' + W + ' px');
}
const term = document.querySelector(arguments[0] + ' .xterm');
if (!term) return faults.concat(['no terminal under ' + arguments[0]]);
if (arguments[1]) term.scrollIntoView({block: 'nearest', inline: 'nearest'});
const s = term.querySelector('.xterm-screen').getBoundingClientRect();
const rows = [...term.querySelectorAll('.xterm-rows > div')];
if (rows.length !== 25) faults.push(rows.length + ' rows instead of 25');
const range = document.createRange();
rows.forEach((row, i) => {
  if (row.textContent.length !== 80) faults.push('row ' + (i + 1) + ' has ' + row.textContent.length + ' columns');
  range.selectNodeContents(row);
  const r = range.getBoundingClientRect();
  if (outside(r, win)) faults.push('row ' + (i + 1) + ' at ' + at(r) + ' outside the window ' + W + 'x' + H);
});
for (let a = term.parentElement; a && a !== document.body; a = a.parentElement) {
  const cs = getComputedStyle(a);
  if ((cs.overflowX !== 'visible' || cs.overflowY !== 'visible') && outside(s, a.getBoundingClientRect()))
    faults.push('the screen ' + at(s) + ' is cut by ' + name(a) + ' ' + at(a.getBoundingClientRect()));
}
const cw = s.width / 80, ch = s.height / 25;
for (const [x, y] of [[s.left + cw / 2, s.top + ch / 2], [s.right - cw / 2, s.bottom - ch / 2]]) {
  const e = document.elementFromPoint(x, y);
  if (!e || !term.contains(e)) faults.push('the cell at ' + Math.round(x) + ',' + Math.round(y) + ' is covered by ' + name(e));
}
const v = term.querySelector('.xterm-viewport').getBoundingClientRect();
if (v.width > s.width + 1 || v.height > s.height + 1)
  faults.push('the terminal\'s background ' + at(v) + ' shows beside its screen ' + at(s));
return faults;
"""


# The page laid out for a window of width x height: the terminal under
# SELECTOR shown whole and nothing wider than the window. The page scales
# its font after the change of size, so the check is awaited.
def assert_fits(d, selector, width, height, touch=False, scroll=False):
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
    faults = []
    def fits(_):
        faults[:] = d.execute_script(LAYOUT_FAULTS, selector, scroll)
        return not faults
    try:
        WebDriverWait(d, WAIT, poll_frequency=0.05).until(fits)
    except Exception:
        raise AssertionError("%dx%d: %s" % (width, height, "\n".join(faults)))


def sign_in(d, url, name, code="ABC123"):
    d.get(url + "/")
    d.find_element(By.ID, "name").send_keys(name)
    d.find_element(By.ID, "code").send_keys(code)
    d.find_element(By.ID, "signin").click()


def keys(d, *k):
    d.find_element(By.CSS_SELECTOR, ".xterm-helper-textarea").send_keys(*k)


def alt(d, letter):
    ActionChains(d).key_down(Keys.ALT).send_keys(letter).key_up(Keys.ALT).perform()


class PupilPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = ClassServer()

    @classmethod
    def tearDownClass(cls):
        assert cls.server.stop() == 0

    def setUp(self):
        self.d = browser()
        self.addCleanup(self.d.quit)

    def test_a_lesson(self):
        d, url = self.d, self.server.url
        folder = os.path.join(self.server.dir, "anna")
        sign_in(d, url, "anna")
        wait_row(d, 0, "Datei")
        self.assertTrue(d.current_url.endswith("/pupil"))
        d.execute_script("window.kxNotReloaded = true;")

        # A program, saved with F2 under a name into the pupil's folder.
        keys(d, "ue1", Keys.ENTER, "=a1", Keys.ENTER, "pe")
        wait_row(d, 4, "pe")
        keys(d, Keys.F2)
        wait_row(d, 10, " Speichern unter ")
        keys(d, "lampe", Keys.ENTER)
        wait_for(d, "LAMPE.KVX in the folder", lambda: os.path.exists(os.path.join(folder, "LAMPE.KVX")))
        wait_row(d, 0, "LAMPE.KVX")

        # F5 reaches the program, not the browser's reload.
        keys(d, Keys.F5)
        self.assertTrue(d.execute_script("return window.kxNotReloaded === true;"))

        # Alt-A runs it; Space switches E1, and A1's lamp lights.
        alt(d, "a")
        wait_row(d, 1, "Ausführungsteil")
        before = d.execute_script(CELL_CLASSES, 19, 5)
        keys(d, " ")
        wait_for(d, "A1's lamp lit (red on light grey)",
                 lambda: "xterm-fg-1" in (d.execute_script(CELL_CLASSES, 19, 5) or "")
                 and "xterm-bg-7" in (d.execute_script(CELL_CLASSES, 19, 5) or ""))
        self.assertNotEqual(before, d.execute_script(CELL_CLASSES, 19, 5))
        if os.environ.get("KX_SCREENSHOT"):
            d.save_screenshot(os.environ["KX_SCREENSHOT"])
        keys(d, Keys.ESCAPE)
        wait_row(d, 2, "U  E      1")

        # The shell stays shut.
        alt(d, "s")
        wait_for(d, "the locked box", lambda: any("DOS-Shell im Klassenraum gesperrt" in r for r in rows(d)))
        keys(d, Keys.ESCAPE)
        wait_for(d, "the box gone", lambda: not any("gesperrt" in r for r in rows(d)))

        # The mouse works as in a terminal: a click on "Datei" opens the menu.
        screen = d.find_element(By.CSS_SELECTOR, ".xterm-screen")
        cell_w = screen.size["width"] / 80
        cell_h = screen.size["height"] / 25
        ActionChains(d).move_to_element_with_offset(
            screen, int(5.5 * cell_w - screen.size["width"] / 2), int(0.5 * cell_h - screen.size["height"] / 2)
        ).click().perform()
        wait_row(d, 2, "Öffnen")
        keys(d, Keys.ESCAPE)
        wait_for(d, "the menu closed", lambda: "Öffnen" not in rows(d)[2])

        # The open dialog starts at the pupil's folder, with nothing above it.
        keys(d, Keys.F3)
        wait_for(d, "the dialog", lambda: any("LAMPE.KVX" in r[29:48] for r in rows(d)[5:19]))
        self.assertFalse(any("../" in r[29:48] for r in rows(d)[5:19]), "\n".join(rows(d)))
        keys(d, Keys.ESCAPE)
        wait_for(d, "the dialog closed", lambda: "LAMPE.KVX" not in rows(d)[5][29:48])

        # Upload: a new file is taken, the same name is replaced only when asked.
        local = os.path.join(tempfile.mkdtemp(prefix="kx-upload-"), "NEU.KVX")
        with open(local, "wb") as f:
            f.write(b"U  E      2\r\n=  A      2\r\nPE\r\n")
        d.find_element(By.ID, "upload").send_keys(local)
        wait_for(d, "uploaded", lambda: "Hochgeladen: NEU.KVX" in d.find_element(By.ID, "uploadmsg").text)
        with open(os.path.join(folder, "NEU.KVX"), "rb") as f:
            self.assertEqual(f.read(), b"U  E      2\r\n=  A      2\r\nPE\r\n")
        with open(local, "wb") as f:
            f.write(b"PE\r\n")
        d.find_element(By.ID, "upload").send_keys(local)
        WebDriverWait(d, WAIT).until(lambda _: self._alert(d))
        d.switch_to.alert.dismiss()
        wait_for(d, "not replaced", lambda: "Nicht hochgeladen" in d.find_element(By.ID, "uploadmsg").text)
        with open(os.path.join(folder, "NEU.KVX"), "rb") as f:
            self.assertEqual(f.read(), b"U  E      2\r\n=  A      2\r\nPE\r\n")

        # Download: the list's link gives the file as saved.
        wait_for(d, "LAMPE.KVX listed", lambda: d.find_elements(By.LINK_TEXT, "LAMPE.KVX"))
        link = d.find_element(By.LINK_TEXT, "LAMPE.KVX")
        self.assertEqual(link.get_attribute("download"), "LAMPE.KVX")
        got = d.execute_async_script(
            "const done = arguments[1]; fetch(arguments[0]).then(r => r.text()).then(done);",
            link.get_attribute("href"))
        with open(os.path.join(folder, "LAMPE.KVX"), "r", newline="") as f:
            self.assertEqual(got, f.read())

        # Signing in again elsewhere shows the same screen at once; the
        # first page says where the pupil went.
        other = browser()
        try:
            sign_in(other, url, "Anna")
            wait_row(other, 2, "U  E      1")
            wait_row(other, 0, "LAMPE.KVX")
            wait_for(d, "anderswo angemeldet", lambda: "anderswo angemeldet" in d.find_element(By.ID, "notice").text)
            keys(other, Keys.DOWN, Keys.DOWN, Keys.DOWN, "x")
            wait_for(other, "the new page types", lambda: any("x" in r[1:12] for r in rows(other)[2:23]))
        finally:
            other.quit()

    def test_ctrl_c_and_a_session_that_dies(self):
        d, url = self.d, self.server.url
        sign_in(d, url, "cem")
        wait_row(d, 0, "Datei")
        keys(d, "ue1", Keys.ENTER)
        wait_row(d, 2, "ue1")

        # Ctrl-C is the terminal's interrupt, as at a terminal: with changes
        # unsaved, Kalvex asks whether to save; "e" goes back to the editor.
        ActionChains(d).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
        wait_for(d, "the save question", lambda: any("Datei speichern" in r for r in rows(d)))
        keys(d, "e")
        wait_for(d, "back in the editor", lambda: not any("Datei speichern" in r for r in rows(d)))
        wait_row(d, 2, "ue1")

        # Killed from outside: the page says so, and signing in again starts
        # a new session.
        pid = self.server.session_pid("cem")
        os.kill(pid, signal.SIGKILL)
        wait_for(d, "the notice that Kalvex ended",
                 lambda: "Kalvex ist beendet" in d.find_element(By.ID, "notice").text
                 and d.find_element(By.TAG_NAME, "body").get_attribute("data-state") == "ended")
        again = d.find_element(By.LINK_TEXT, "Zur Anmeldung")
        self.assertEqual(again.get_attribute("href"), url + "/")
        again.click()
        wait_for(d, "the sign-in page", lambda: d.find_elements(By.ID, "code"))
        sign_in(d, url, "cem")
        wait_row(d, 0, "Datei")
        wait_for(d, "a new session", lambda: self.server.session_pid("cem") not in (None, pid))
        self.assertEqual(d.find_element(By.ID, "notice").text, "")
        keys(d, "ue2")
        wait_row(d, 2, "ue2")

    def test_every_key_reaches_the_session_and_not_the_browser(self):
        d, url = self.d, self.server.url
        # What the page sends for each key, and whether the browser was kept
        # from the key's own use (reload, find, focus, address bar, ...).
        d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.kxSent = [];
            const send = WebSocket.prototype.send;
            WebSocket.prototype.send = function (data) {
              if (typeof data !== 'string') window.kxSent.push(Array.from(new Uint8Array(data.buffer || data)));
              return send.call(this, data);
            };
            window.kxKept = [];
            window.addEventListener('keydown', (e) => setTimeout(() => window.kxKept.push(e.defaultPrevented)), true);
        """})
        sign_in(d, url, "dora")
        wait_row(d, 0, "Datei")
        cases = [("F1", [Keys.F1], b"\x1bOP"), ("F3", [Keys.F3], b"\x1bOR"), ("F5", [Keys.F5], b"\x1b[15~"),
                 ("F10", [Keys.F10], b"\x1b[21~"), ("Esc", [Keys.ESCAPE], b"\x1b"), ("Tab", [Keys.TAB], b"\t"),
                 ("Up", [Keys.UP], b"\x1b[A"), ("Left", [Keys.LEFT], b"\x1b[D"),
                 ("PgUp", [Keys.PAGE_UP], b"\x1b[5~"), ("PgDn", [Keys.PAGE_DOWN], b"\x1b[6~"),
                 ("Home", [Keys.HOME], b"\x1b[H"), ("End", [Keys.END], b"\x1b[F"),
                 ("Ins", [Keys.INSERT], b"\x1b[2~"), ("Del", [Keys.DELETE], b"\x1b[3~"),
                 ("Alt-D", [Keys.ALT, "d"], b"\x1bd"), ("Alt-F", [Keys.ALT, "f"], b"\x1bf"),
                 ("Ctrl-C", [Keys.CONTROL, "c"], b"\x03")]
        for name, chord, sent in cases:
            with self.subTest(key=name):
                d.execute_script("window.kxSent = []; window.kxKept = [];")
                chain = ActionChains(d)
                for k in chord[:-1]:
                    chain.key_down(k)
                chain.send_keys(chord[-1])
                for k in reversed(chord[:-1]):
                    chain.key_up(k)
                chain.perform()
                wait_for(d, name + " sent", lambda: d.execute_script("return window.kxSent.length") > 0)
                got = bytes(sum(d.execute_script("return window.kxSent"), []))
                self.assertEqual(got, sent)
                kept = d.execute_script("return window.kxKept")
                self.assertTrue(kept and kept[-1], "the browser was left the key: %r" % kept)
                # Whatever the key opened, Esc Esc closes it before the next.
                keys(d, Keys.ESCAPE, Keys.ESCAPE)
        self.assertTrue(d.current_url.endswith("/pupil"))

    def test_the_page_fits_every_window(self):
        d = self.d
        sign_in(d, self.server.url, "emma")
        wait_row(d, 0, "Datei")
        for width, height, touch in WINDOWS:
            with self.subTest(window="%dx%d" % (width, height)):
                assert_fits(d, "#screen", width, height, touch)
        # Still the same screen, and still taking keys.
        keys(d, "ue3")
        wait_row(d, 2, "ue3")

    def _alert(self, d):
        try:
            d.switch_to.alert
            return True
        except Exception:
            return False

    def test_wrong_code_and_bad_names_are_refused(self):
        d, url = self.d, self.server.url
        cases = [("bert", "FALSCH", "Der Klassencode stimmt nicht."),
                 ("an na", "ABC123", "Der Name muss 1 bis 20 Zeichen lang sein"),
                 ("../x", "ABC123", "Der Name muss 1 bis 20 Zeichen lang sein"),
                 ("über", "ABC123", "Der Name muss 1 bis 20 Zeichen lang sein")]
        for name, code, message in cases:
            with self.subTest(name=name, code=code):
                sign_in(d, url, name, code)
                wait_for(d, message, lambda: d.find_elements(By.CLASS_NAME, "message")
                         and message in d.find_element(By.CLASS_NAME, "message").text)
                self.assertFalse(d.current_url.endswith("/pupil"))
        # Only the other tests' pupils have folders.
        self.assertEqual(sorted(n for n in os.listdir(self.server.dir) if n not in ("anna", "cem", "dora", "emma")), [])
        d.get(url + "/pupil")
        self.assertTrue(d.current_url.rstrip("/") == url, d.current_url)


if __name__ == "__main__":
    unittest.main(verbosity=2)
