#!/usr/bin/python3
"""Renders an SVG drawing in headless Chromium and saves a screenshot.

Usage: render_svg.py DRAWING.svg SCREENSHOT.png
Prints the drawing's size as the browser laid it out and the number of its
text rows; exits 1 when the page shows no drawing.
"""
import os
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def main():
    drawing, screenshot = sys.argv[1], sys.argv[2]
    profile = tempfile.mkdtemp(prefix="kx-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--window-size=1200,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.set_page_load_timeout(30)
        driver.get("file://" + os.path.abspath(drawing))
        width, height, rows = driver.execute_script(
            "const s = document.querySelector('svg');"
            "if (!s) return [0, 0, 0];"
            "const b = s.getBBox();"
            "return [b.width, b.height, s.querySelectorAll('text').length];")
        driver.save_screenshot(screenshot)
    finally:
        driver.quit()
        os.system("rm -rf '%s'" % profile)
    print("%d %d %d" % (width, height, rows))
    return 0 if width > 0 and height > 0 and rows > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
