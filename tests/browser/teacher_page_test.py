#!/usr/bin/python3
"""The teacher's page of the classroom server in a real browser (headless
chromium through selenium): the token swapped for a cookie, two pupils on
the grid, one running a program with its lamp on the card, the counts.

Usage: teacher_page_test.py KALVEX. Exits 77 (skipped) without chromium,
chromium-driver or python3-selenium."""
import os
import shutil
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

KALVEX = sys.argv.pop(1) if len(sys.argv) > 1 else "build-test/bin/kalvex"
# The pupil's page test's helpers: the browser, the keys, the waits.
sys.argv.insert(1, KALVEX)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pupil_page_test as pp  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

TOKEN = "lehrkraft-0123456789abcdef"


class TeacherServer(pp.ClassServer):
    def __init__(self):
        self.task = tempfile.mkdtemp(prefix="kx-browser-task-")
        with open(os.path.join(self.task, "lampe.scn"), "w") as f:
            f.write("points 2\nset E1=1\nwait 1 scan\nexpect A1=1\n")
        super().__init__(["--teacher-token", TOKEN, "--task", self.task], prefix="kx-browser-teacher-")

    def stop(self):
        status = super().stop()
        shutil.rmtree(self.task, ignore_errors=True)
        return status


def status_of(url):
    try:
        with urllib.request.urlopen(url) as r:
            return r.status, r.read().decode()
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode()


# A card read in one step: the page draws every card anew at each change,
# so elements found first and read afterwards may be gone by then.
CARD = """
const c = [...document.querySelectorAll('.card')].find(e => e.dataset.name === arguments[0]);
if (!c) return null;
return {text: c.textContent, lamps: [...c.querySelectorAll('.lamp.on')].map(l => l.title)};
"""


def card(d, name):
    return d.execute_script(CARD, name)


def card_text(d, name):
    c = card(d, name)
    return c["text"] if c else ""


def click_card(d, name):
    d.execute_script("[...document.querySelectorAll('.card')].find(e => e.dataset.name === arguments[0]).click()", name)


class TeacherPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = TeacherServer()

    @classmethod
    def tearDownClass(cls):
        assert cls.server.stop() == 0

    def test_the_class_live(self):
        url = self.server.url
        # Without the token, with a wrong one or one too short: the same refusal.
        answers = [status_of(url + "/teacher" + q) for q in ["", "?token=wrong", "?token=" + TOKEN[:-1]]]
        self.assertEqual([a[0] for a in answers], [401, 401, 401])
        self.assertEqual(len({a[1] for a in answers}), 1)

        t = pp.browser()
        self.addCleanup(t.quit)
        t.get(url + "/teacher?token=" + TOKEN)
        pp.wait_for(t, "the page without the token in the address",
                    lambda: t.current_url == url + "/teacher" and t.find_elements(By.ID, "grid"))
        cookie = [c for c in t.get_cookies() if c["name"] == "kx_teacher"][0]
        self.assertTrue(cookie["httpOnly"])
        self.assertEqual(cookie.get("sameSite"), "Strict")
        self.assertNotIn(TOKEN, cookie["value"])

        anna, ben = pp.browser(), pp.browser()
        self.addCleanup(anna.quit)
        self.addCleanup(ben.quit)
        for d, name in [(anna, "anna"), (ben, "ben")]:
            pp.sign_in(d, url, name)
            pp.wait_row(d, 0, "Datei")
        pp.wait_for(t, "both cards", lambda: card(t, "anna") and card(t, "ben"))
        pp.wait_for(t, "both in the editor", lambda: all("Editor" in card_text(t, n) for n in ["anna", "ben"]))

        # Anna runs a program; E1 switched on lights A1 on her card.
        pp.keys(anna, "ue1", Keys.ENTER, "=a1", Keys.ENTER, "pe")
        pp.wait_row(anna, 4, "pe")
        pp.wait_for(t, "anna's changed mark", lambda: "*" in card_text(t, "anna"))
        pp.alt(anna, "a")
        pp.wait_row(anna, 1, "Ausführungsteil")
        pp.wait_for(t, "anna running", lambda: "läuft" in card_text(t, "anna"))
        lamps = lambda: (card(t, "anna") or {"lamps": None})["lamps"]
        self.assertEqual(lamps(), [])
        pp.keys(anna, " ")
        pp.wait_for(t, "anna's lamp A1", lambda: lamps() == ["A1"])
        counts = t.find_element(By.ID, "counts").text
        self.assertIn("läuft: 1", counts)
        self.assertIn("Editor: 1", counts)
        self.assertNotIn("läuft", card_text(t, "ben"))

        # Anna saves: her card turns to passed with the task's points.
        pp.keys(anna, Keys.ESCAPE)
        pp.wait_row(anna, 0, "Datei")
        pp.keys(anna, Keys.F2)
        pp.wait_row(anna, 10, " Speichern unter ")
        pp.keys(anna, "lampe", Keys.ENTER)
        pp.wait_for(t, "anna passed", lambda: "bestanden, 2/2 Punkte" in card_text(t, "anna"))
        self.assertNotIn("nicht bestanden", card_text(t, "anna"))

        # Ben's screen in the mirror follows his keys; what the teacher types
        # there never reaches him.
        click_card(t, "ben")
        mirror_rows = lambda: [r.replace("\xa0", " ") for r in t.execute_script(
            "return [...document.querySelectorAll('#mirrorscreen .xterm-rows > div')].map(r => r.textContent)")]
        pp.wait_for(t, "ben's screen in the mirror", lambda: len(mirror_rows()) > 2 and "Datei" in mirror_rows()[0])
        pp.keys(ben, "ue2")
        pp.wait_row(ben, 2, "ue2")
        pp.wait_for(t, "the mirror following ben", lambda: "ue2" in mirror_rows()[2])
        t.find_element(By.CSS_SELECTOR, "#mirrorscreen .xterm-helper-textarea").send_keys("zzz", Keys.F2)
        pp.keys(ben, "x")
        pp.wait_row(ben, 2, "ue2x")
        pp.wait_for(t, "the mirror showing ben's next key", lambda: "ue2x" in mirror_rows()[2])
        self.assertNotIn("z", pp.rows(ben)[2])
        self.assertNotIn("Speichern", "\n".join(pp.rows(ben)))

        # A message to ben: above his terminal, not on anna's page, and his
        # screen unchanged.
        t.find_element(By.ID, "messageto").send_keys("ben")
        t.find_element(By.ID, "messagetext").send_keys("Bitte speichern!")
        t.find_element(By.ID, "messagesend").click()
        pp.wait_for(ben, "the message above ben's terminal",
                    lambda: ben.find_element(By.ID, "teachermsg").text == "Bitte speichern!")
        pp.wait_row(ben, 2, "ue2x")
        self.assertNotIn("Bitte", "\n".join(pp.rows(ben)))
        self.assertFalse(anna.find_element(By.ID, "teachermsg").is_displayed())
        # The message takes a row of its own: the terminal stays whole.
        pp.assert_fits(ben, "#screen", 1024, 768)

        # Ben closes his page: his card says offline, anna's goes on.
        ben.get("about:blank")
        pp.wait_for(t, "ben offline", lambda: "offline" in card_text(t, "ben"))

    def test_the_page_fits_every_window(self):
        server = TeacherServer()
        self.addCleanup(server.stop)
        # Enough pupils for the cards to fill more than a row; signing in
        # starts each one's session, a page of their own is not needed.
        for i in range(9):
            urllib.request.urlopen(server.url + "/login", data=b"name=pupil%d&code=ABC123" % i).close()
        t = pp.browser()
        self.addCleanup(t.quit)
        t.get(server.url + "/teacher?token=" + TOKEN)
        pp.wait_for(t, "nine cards", lambda: len(t.find_elements(By.CSS_SELECTOR, ".card")) == 9)
        click_card(t, "pupil4")
        pp.wait_for(t, "the mirror", lambda: "Datei" in t.execute_script(
            "const r = document.querySelector('#mirrorscreen .xterm-rows > div'); return r ? r.textContent : ''"))
        for width, height, touch in pp.WINDOWS:
            with self.subTest(window="%dx%d" % (width, height)):
                pp.assert_fits(t, "#mirrorscreen", width, height, touch, scroll=True)
                # The cards wrap: side by side where there is room, never past the edge.
                tops = t.execute_script("return [...document.querySelectorAll('.card')].map(c => c.getBoundingClientRect().top)")
                self.assertGreater(len(set(tops)), 1)
                self.assertLess(len(set(tops)), 9)

    def test_sorting_and_a_task_from_the_page(self):

        # A server of its own: the upload changes its task.
        server = TeacherServer()
        self.addCleanup(server.stop)
        url = server.url
        t = pp.browser()
        self.addCleanup(t.quit)
        t.get(url + "/teacher?token=" + TOKEN)
        pp.wait_for(t, "the task on the page", lambda: "Aufgabe: lampe.scn" in t.find_element(By.ID, "taskscenarios").text)

        # Three pupils in three states whose order is not that of their names.
        pupils = {}
        for name in ["dora", "emil", "fritz"]:
            d = pp.browser()
            self.addCleanup(d.quit)
            pp.sign_in(d, url, name)
            pp.wait_row(d, 0, "Datei")
            pupils[name] = d
        dora, emil, fritz = pupils["dora"], pupils["emil"], pupils["fritz"]
        pp.keys(dora, "ue1", Keys.ENTER, "=a1", Keys.ENTER, "pe")
        pp.wait_row(dora, 4, "pe")
        pp.alt(dora, "a")
        pp.wait_row(dora, 1, "Ausführungsteil")
        # Emil's program lights A2, which the task does not want.
        pp.keys(emil, "ue1", Keys.ENTER, "=a2", Keys.ENTER, "pe")
        pp.wait_row(emil, 4, "pe")
        pp.keys(emil, Keys.F2)
        pp.wait_row(emil, 10, " Speichern unter ")
        pp.keys(emil, "emil", Keys.ENTER)
        pp.wait_row(emil, 0, "EMIL.KVX")
        pp.alt(fritz, "d")
        pp.wait_for(fritz, "fritz's menu", lambda: "Speichern" in "\n".join(pp.rows(fritz)))
        states = {"dora": "läuft", "emil": "Editor", "fritz": "Menü"}
        pp.wait_for(t, "every card's state",
                    lambda: all(w in card_text(t, n) for n, w in states.items()))
        pp.wait_for(t, "emil's grade", lambda: "nicht bestanden, 0/2 Punkte" in card_text(t, "emil"))

        order = lambda: t.execute_script("return [...document.querySelectorAll('.card')].map(c => c.dataset.name)")
        self.assertEqual(order(), ["dora", "emil", "fritz"])
        sort = Select(t.find_element(By.ID, "sort"))
        sort.select_by_value("state")
        pp.wait_for(t, "the cards by state", lambda: order() == ["emil", "dora", "fritz"])
        # The order holds as the class changes: fritz closes his menu.
        pp.keys(fritz, Keys.ESCAPE)
        pp.wait_for(t, "fritz back in the editor", lambda: "Editor" in card_text(t, "fritz"))
        pp.wait_for(t, "the cards by state again", lambda: order() == ["emil", "fritz", "dora"])
        sort.select_by_value("name")
        pp.wait_for(t, "the cards by name", lambda: order() == ["dora", "emil", "fritz"])

        # A faulty scenario is refused with the line, and the task stays.
        uploads = tempfile.mkdtemp(prefix="kx-browser-upload-")
        self.addCleanup(shutil.rmtree, uploads, True)
        def upload(text):
            folder = tempfile.mkdtemp(dir=uploads)
            path = os.path.join(folder, "lampe.scn")
            with open(path, "w") as f:
                f.write(text)
            # The input takes more files with every send: it starts empty.
            t.execute_script("document.getElementById('taskstatus').textContent = '';"
                             "document.getElementById('taskfile').value = ''")
            t.find_element(By.ID, "taskfile").send_keys(path)
            t.find_element(By.ID, "taskupload").click()
            status = lambda: t.find_element(By.ID, "taskstatus").text
            pp.wait_for(t, "the server's answer", lambda: status() != "")
            return status()
        answer = upload("set E1=1\nwarte 1 scan\nexpect A2=1\n")
        self.assertIn("lampe.scn:2: unbekannter Schritt 'warte'", answer)
        self.assertIn("nicht bestanden, 0/2 Punkte", card_text(t, "emil"))
        # A good one in its place: emil is graded again and passes.
        self.assertEqual(upload("points 3\nset E1=1\nwait 1 scan\nexpect A2=1\n"), "lampe.scn übernommen")
        pp.wait_for(t, "emil passed", lambda: "bestanden, 3/3 Punkte" in card_text(t, "emil")
                    and "nicht bestanden" not in card_text(t, "emil"))
        self.assertIn("Aufgabe: lampe.scn", t.find_element(By.ID, "taskscenarios").text)
        self.assertEqual(os.listdir(server.task), ["lampe.scn"])


if __name__ == "__main__":
    unittest.main()
