#!/usr/bin/python3
"""Key in the browser to the changed screen in the browser, on the loopback:
the pupil's page in headless chromium, a letter and a Backspace typed in
turn into the editor, each timed in the page itself from its keydown to the
change of the terminal's rows (so the WebDriver's own delay is not counted).

Usage: bench/browser_latency.py KALVEX [KEYS]; prints p50 and p95 in ms."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
kalvex = sys.argv[1] if len(sys.argv) > 1 else "build-test/bin/kalvex"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
sys.argv = [sys.argv[0], kalvex]
import pupil_page_test as page  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

WATCH = """
window.kxTimes = []; let t0 = 0;
document.addEventListener('keydown', () => { t0 = performance.now(); }, true);
new MutationObserver(() => { if (t0) { window.kxTimes.push(performance.now() - t0); t0 = 0; } })
  .observe(document.querySelector('.xterm-rows'), {subtree: true, childList: true, characterData: true});
"""

server = page.ClassServer()
d = page.browser()
try:
    page.sign_in(d, server.url, "latenz")
    page.wait_row(d, 0, "Datei")
    d.execute_script(WATCH)
    for i in range(count):
        page.keys(d, "x" if i % 2 == 0 else Keys.BACKSPACE)
        WebDriverWait(d, 10, poll_frequency=0.005).until(
            lambda _: d.execute_script("return window.kxTimes.length") > i)
    times = sorted(d.execute_script("return window.kxTimes"))
    print("keys %d  p50 %.1f ms  p95 %.1f ms  max %.1f ms" % (
        len(times), times[len(times) // 2], times[int(len(times) * 0.95)], times[-1]))
finally:
    d.quit()
    server.stop()
