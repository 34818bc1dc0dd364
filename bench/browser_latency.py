#!/usr/bin/python3
"""Key in the browser to the changed screen in the browser, on the loopback:
the pupil's page in headless chromium, a letter and a Backspace typed in
turn into the editor, each timed in the page itself (so the WebDriver's own
delay is not counted) from the key event's time stamp to the change of the
terminal's rows. The DOM renderer changes the rows in the animation frame
that then paints them, so the change is what the pupil sees.

Each key is also cut into its stages: the key to the page's WebSocket send,
the send to the answer's arrival in the page (the server, the pty and
kalvex), and the answer to the changed rows (the terminal and the browser's
frames).

Usage: bench/browser_latency.py KALVEX [KEYS] [--no-input-deferral]; prints
p50 and p95 in ms. --no-input-deferral starts chromium without its deferral
of a page's tasks from a key until the next frame (the default in Chrome
since 2024): it shows what that deferral costs, not what pupils get."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
args = [a for a in sys.argv[1:] if not a.startswith("--")]
no_deferral = "--no-input-deferral" in sys.argv
kalvex = args[0] if args else "build-test/bin/kalvex"
count = int(args[1]) if len(args) > 1 else 200
sys.argv = [sys.argv[0], kalvex]
import pupil_page_test as page  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

# Before the page's own script: the WebSocket it opens tells when a key
# went out and when the first answer came.
HOOK = """
window.kxTimes = []; window.kxKey = null;
const Socket = WebSocket;
window.WebSocket = function (url, protocols) {
  const ws = new Socket(url, protocols);
  const send = ws.send.bind(ws);
  ws.send = (data) => { const k = window.kxKey; if (k && !k.sent) k.sent = performance.now(); send(data); };
  ws.addEventListener('message', (e) => {
    const k = window.kxKey; if (k && k.sent && !k.answer && typeof e.data !== 'string') k.answer = performance.now();
  });
  return ws;
};
window.WebSocket.prototype = Socket.prototype;
Object.assign(window.WebSocket, {CONNECTING: 0, OPEN: 1, CLOSING: 2, CLOSED: 3});
document.addEventListener('keydown', (e) => { window.kxKey = {down: e.timeStamp}; }, true);
"""
WATCH = """
new MutationObserver(() => {
  const k = window.kxKey;
  if (k && k.answer) { k.shown = performance.now(); window.kxTimes.push(k); window.kxKey = null; }
}).observe(document.querySelector('.xterm-rows'), {subtree: true, childList: true, characterData: true});
"""


def percentiles(values):
    v = sorted(values)
    return v[len(v) // 2], v[int(len(v) * 0.95)], v[-1]


server = page.ClassServer()
d = page.browser(["--disable-features=DeferRendererTasksAfterInput"] if no_deferral else [])
try:
    d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HOOK})
    page.sign_in(d, server.url, "latenz")
    page.wait_row(d, 0, "Datei")
    d.execute_script(WATCH)
    for i in range(count):
        page.keys(d, "x" if i % 2 == 0 else Keys.BACKSPACE)
        WebDriverWait(d, 10, poll_frequency=0.005).until(
            lambda _: d.execute_script("return window.kxTimes.length") > i)
    keys = d.execute_script("return window.kxTimes")
    print("keys %d%s, load average %s" % (len(keys), " (no input deferral)" if no_deferral else "",
                                          " ".join("%.1f" % x for x in os.getloadavg())))
    for name, a, b in [("key to send", "down", "sent"), ("send to answer", "sent", "answer"),
                       ("answer to screen", "answer", "shown"), ("key to screen", "down", "shown")]:
        p50, p95, top = percentiles([k[b] - k[a] for k in keys])
        print("  %-17s p50 %5.1f ms  p95 %5.1f ms  max %5.1f ms" % (name, p50, p95, top))
finally:
    d.quit()
    server.stop()
