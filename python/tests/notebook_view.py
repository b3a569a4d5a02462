#!/usr/bin/env python3
"""The notebook view of an Entry and a Value (their _repr_html_) as a browser draws it: headless
Chromium opens a page of both, the stray bit of the entry is drawn marked and listed, every field
of the entry has its cells, and a screenshot of the page is saved.

    notebook_view.py --screenshot OUT.png        (PYTHONPATH holding the built corvane package)

Exit status 77 (skipped) when Selenium, Chromium or its driver is missing; 1 for a failed check.
"""

import argparse
import shutil
import sys
import tempfile
from pathlib import Path

import corvane

SKIP = 77


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError as e:
    skip(f"Selenium cannot be imported ({e}); tools/install-deps --test installs python3-selenium")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--screenshot", type=Path, required=True)
    args = parser.parse_args()

    entry = corvane.Entry("EtppcFwdPlus1RemarkingTable", "BCM88870_A0", fwdPlus1Type=5,
                          nwkQosFwdPlus1Bitmap=3)
    entry.words = (entry.words[0] | 1 << 30,)  # a bit that no field holds
    value = corvane.value("Corvane::InitialNwkQosSelectKey")
    page = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>notebook view</title>"
            "</head><body>" + entry._repr_html_() + "<hr>" + value._repr_html_() +
            "</body></html>")

    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        skip("chromium or chromedriver is not installed; tools/install-deps --test installs them")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        html = Path(work) / "view.html"
        html.write_text(page, encoding="utf-8")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-dev-shm-usage", "--window-size=1280,900",
                     f"--user-data-dir={work}/profile"]:
            options.add_argument(flag)
        try:
            driver = webdriver.Chrome(service=Service(executable_path=driver_path),
                                      options=options)
        except WebDriverException as e:
            skip(f"Chromium cannot start: {e.msg or e}".strip())
        try:
            driver.get(html.as_uri())
            stray = driver.find_elements(By.CSS_SELECTOR, "td.stray")
            if len(stray) != 1 or not stray[0].is_displayed():
                failures.append(f"one stray bit drawn and shown, got {len(stray)}")
            listed = driver.find_elements(By.CSS_SELECTOR, ".stray-list")
            if not listed or "30" not in listed[0].text:
                failures.append("the stray bit 30 listed below the map")
            text = driver.find_element(By.TAG_NAME, "body").text
            for name in entry:
                if name not in text:
                    failures.append(f"field {name} named in the view")
            args.screenshot.parent.mkdir(parents=True, exist_ok=True)
            if not driver.save_screenshot(str(args.screenshot)) or \
                    args.screenshot.read_bytes()[:8] != b"\x89PNG\r\n\x1a\n":
                failures.append("a PNG screenshot saved")
        finally:
            driver.quit()
    for failure in failures:
        print(f"FAIL: {failure}")
    print(f"notebook view: {len(failures)} failed check(s); screenshot {args.screenshot}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
