#!/usr/bin/env python3
"""The layout reference in a real browser: headless Chromium from Debian, driven by Selenium.

    browser_test.py --reference DIR --cli CORVANE_QOS --golden BITMAP.txt --screenshot OUT.png

Opens the start page from file://, types into the search box and sees the list filter, opens
EtppcFwdPlus1RemarkingTable's page, switches between the chips of set A and BCM88870_A0 and sees
the offsets change to what `corvane-qos layout --json` gives for each, checks the drawn grid
against the bit-map golden and a bit's hover text, and saves a screenshot of the page. The pages
must log no script error.

Exit status 77 (skipped) only where Selenium, Chromium or its driver cannot start.
"""

import argparse
import json
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
TABLE = "EtppcFwdPlus1RemarkingTable"


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select
except ImportError as e:
    skip(f"Selenium cannot be imported ({e}); tools/install-deps installs python3-selenium")


def cli_json(tool, *args):
    result = subprocess.run([tool, *args, "--json"], capture_output=True, text=True, check=True)
    return json.loads(result.stdout)


def start_browser(profile):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        skip("chromium or chromedriver is not installed; tools/install-deps installs them")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1280,1200", f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "SEVERE"})
    try:
        return webdriver.Chrome(service=Service(executable_path=driver_path), options=options)
    except WebDriverException as e:
        skip(f"Chromium cannot start: {e.msg or e}".strip())


class Check:
    """Collects failed expectations, so that one run reports every one of them."""

    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}: got {actual!r}, expected {expected!r}")

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)


def visible_names(driver):
    return [row.find_element(By.CSS_SELECTOR, "a").text
            for row in driver.find_elements(By.CSS_SELECTOR, "#classes tbody tr") if row.is_displayed()]


def type_into_search(driver, text):
    box = driver.find_element(By.ID, "search")
    box.clear()
    box.send_keys(text)  # one key at a time: the list filters as one types
    return visible_names(driver)


def select_chip(driver, chip):
    """Chooses the chip group that holds `chip`; returns its label."""
    select = Select(driver.find_element(By.ID, "chips"))
    for option in select.options:
        select.select_by_value(option.get_attribute("value"))
        if chip in driver.find_element(By.ID, "members").text.split(": ", 1)[1].split(", "):
            return option.text
    raise AssertionError(f"no chip group of {TABLE} holds {chip}")


def shown_fields(driver):
    """Accessor name: (offset, width), as the field table shows them."""
    fields = {}
    for row in driver.find_elements(By.CSS_SELECTOR, "#fields tbody tr"):
        cells = [c.text for c in row.find_elements(By.TAG_NAME, "td")]
        fields[cells[1]] = (int(cells[5]), int(cells[6]))
    return fields


def drawn_rows(driver):
    """The grid's cells as the golden writes them: keys, '.' for a free bit; 32 a row."""
    cells = [c.text for c in driver.find_elements(By.CSS_SELECTOR, "#bitmap .cell")]
    text = "".join("." if c == "\u00b7" else c for c in cells)
    return [text[i:i + 32] for i in range(0, len(text), 32)]


def golden_rows(path):
    rows = []
    for line in Path(path).read_text(encoding="utf-8").splitlines()[1:]:
        rows.append("".join(line[8:43].split(" ")))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reference", type=Path, required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--golden", required=True)
    parser.add_argument("--screenshot", type=Path, required=True)
    args = parser.parse_args()

    began = time.monotonic()
    all_names = [t["name"] for t in cli_json(args.cli, "tables")["tables"]]
    layouts = {chip: {f["name"]: (f["offset"], f["width"])
                      for f in cli_json(args.cli, "layout", TABLE, "--chip", chip)["fields"]}
               for chip in ("BCM88690_B0", "BCM88870_A0")}
    check = Check()

    with tempfile.TemporaryDirectory(prefix="corvane-chromium-") as profile:
        driver = start_browser(profile)
        try:
            driver.get((args.reference / "index.html").resolve().as_uri())
            check.equal("classes listed", visible_names(driver), all_names)

            query = "etppcfwdplus1"
            expected = [n for n in all_names if query in n.lower()]
            check.true(f"'{query}' names some classes but not all", 0 < len(expected) < len(all_names))
            check.equal(f"classes left by '{query}'", type_into_search(driver, query), expected)
            check.equal("count", driver.find_element(By.ID, "count").text,
                        f"{len(expected)} of {len(all_names)} classes")
            # A field's name finds its class; text that names nothing leaves an empty list and says so.
            check.true("'remarkProfile' finds EgressEditingTable",
                       "EgressEditingTable" in type_into_search(driver, "remarkProfile"))
            check.equal("classes left by 'zzqq'", type_into_search(driver, "zzqq"), [])
            check.true("the empty list says so", driver.find_element(By.ID, "none").is_displayed())

            type_into_search(driver, TABLE)
            driver.find_element(By.LINK_TEXT, TABLE).click()
            check.true("the class page opened", driver.current_url.endswith(f"/{TABLE}.html"))
            check.equal("heading", driver.find_element(By.TAG_NAME, "h1").text, TABLE)

            offsets = {}
            for chip in ("BCM88690_B0", "BCM88870_A0"):
                label = select_chip(driver, chip)
                offsets[chip] = shown_fields(driver)
                check.equal(f"fields on {chip} ({label})", offsets[chip], layouts[chip])
            check.true("switching chips changes the offsets",
                       offsets["BCM88690_B0"] != offsets["BCM88870_A0"])

            check.equal("bit map on BCM88870_A0", drawn_rows(driver), golden_rows(args.golden))
            bit0 = driver.find_elements(By.CSS_SELECTOR, "#bitmap .cell")[31]
            check.true("bit 0 is named on hover",
                       bit0.get_attribute("title").startswith("bit 0: nwkQosFwdPlus1Bitmap "))
            ActionChains(driver).move_to_element(bit0).perform()
            lit = [r.find_elements(By.TAG_NAME, "td")[1].text
                   for r in driver.find_elements(By.CSS_SELECTOR, "#fields tr.hl")]
            check.equal("field row lit by hovering its bit", lit, ["nwkQosFwdPlus1Bitmap"])

            args.screenshot.parent.mkdir(parents=True, exist_ok=True)
            check.true("screenshot saved", driver.save_screenshot(str(args.screenshot)))
            check.true("screenshot is a PNG", args.screenshot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n")

            errors = [entry["message"] for entry in driver.get_log("browser")]
            check.equal("script errors", errors, [])
        finally:
            driver.quit()

    for failure in check.failures:
        print(f"FAILED: {failure}")
    print(f"browser test: {len(check.failures)} failure(s) in {time.monotonic() - began:.1f} s; "
          f"screenshot {args.screenshot}")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
