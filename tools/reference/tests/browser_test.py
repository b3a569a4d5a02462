#!/usr/bin/env python3
"""The layout reference in a real browser: headless Chromium from Debian, driven by Selenium.

    browser_test.py --reference DIR [--installed DIR] --cli CORVANE_QOS --golden BITMAP.txt
                    --screenshot OUT.png

Opens the pages where they are installed (--installed: the reference of the Debian package
corvane-doc extracted by the package test) when they are there, else those the build wrote
(--reference). Opens the start page from file://, finds the search box labelled and its count
announced, the chips named, types into the search box and sees the list filter, opens
EtppcFwdPlus1RemarkingTable's page, switches between the chips of set A and BCM88870_A0 and sees
the offsets change to what `corvane-qos layout --json` gives for each, checks the drawn grid
against the bit-map golden, a bit's hover text, and the bit map by keyboard: a bit reached with
Tab and the arrow keys names its field and lights it up. The colours of a 33-field layout are all
far apart, a selector of five chips keeps a reasonable width, and a screenshot of the page is
saved. The pages must log no script error.

Exit status 77 (skipped) only where Selenium, Chromium or its driver cannot start.
"""

import argparse
import itertools
import json
import math
import re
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
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select
except ImportError as e:
    skip(f"Selenium cannot be imported ({e}); tools/install-deps --test installs python3-selenium")


def cli_json(tool, *args):
    result = subprocess.run([tool, *args, "--json"], capture_output=True, text=True, check=True)
    return json.loads(result.stdout)


def start_browser(profile):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        skip("chromium or chromedriver is not installed; tools/install-deps --test installs them")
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


def lab(css_colour):
    """CIE L*a*b* of a CSS rgb() colour."""
    channels = [int(v) / 255 for v in re.findall(r"\d+", css_colour)[:3]]
    r, g, b = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = [t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116 for t in (x, y, z)]
    return (116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2]))


def check_index_legible(driver, check, tables, chip_sets):
    """The search box's label and live count, and the chips named, not numbered."""
    labels = driver.find_elements(By.CSS_SELECTOR, 'label[for="search"]')
    check.true("the search box has a label", labels and labels[0].text.strip())
    count = driver.find_element(By.ID, "count")
    check.equal("the count is a live region", count.get_attribute("aria-live"), "polite")
    headings = [th.text for th in driver.find_elements(By.CSS_SELECTOR, "#classes th")]
    chips_column = headings.index("Chips")
    variants_column = next(i for i, h in enumerate(headings) if h.startswith("Variants"))
    named = 0
    for row, table in zip(driver.find_elements(By.CSS_SELECTOR, "#classes tbody tr"), tables):
        cells = [td.text for td in row.find_elements(By.TAG_NAME, "td")]
        shown = cells[chips_column]
        check.true(f"{table['name']}: chips shown by number ({shown!r})",
                   not re.search(r"(^|[ ,])\d+($|[ ,])", shown))
        # Single chips by name: every chip of the class is named or in a chip set the row names.
        sets = re.search(r"chip sets? (A|B)(?: and (A|B))?", shown)
        named_sets = set(sets.groups()) if sets else set()
        for chip in table["chips"]:
            check.true(f"{table['name']}: {chip} not shown ({shown!r})",
                       chip in shown or chip_sets[chip] in named_sets)
        named += bool(re.search(r"BCM\d", shown))
        check.true(f"{table['name']}: variants {cells[variants_column]!r} read as a list",
                   "," not in cells[variants_column])
    check.true("no class shows a chip by name", named > 0)


def check_bit_map_keyboard(driver, check):
    """Tab from the chip selector reaches the bit map; the arrow keys move to bit 0."""
    driver.execute_script("document.getElementById('chips').focus()")
    driver.switch_to.active_element.send_keys(Keys.TAB)
    cell = driver.switch_to.active_element
    check.true("Tab after the selectors reaches a bit",
               "cell" in (cell.get_attribute("class") or "").split())
    check.equal("the first bit reached", cell.get_attribute("aria-label"), "bit 31: in no field")
    for _ in range(31):
        driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
    cell = driver.switch_to.active_element
    name = cell.get_attribute("aria-label") or ""
    check.true(f"bit 0 reached by keyboard names its field ({name!r})",
               name.startswith("bit 0: nwkQosFwdPlus1Bitmap (NWK_QOS_FWD_PLUS_1_BITMAP)"))
    check.equal("bit 0 is in the Tab order", cell.get_attribute("tabindex"), "0")
    lit = [r.find_elements(By.TAG_NAME, "td")[1].text
           for r in driver.find_elements(By.CSS_SELECTOR, "#fields tr.hl")]
    check.equal("field row lit by the focused bit", lit, ["nwkQosFwdPlus1Bitmap"])
    driver.switch_to.active_element.send_keys(Keys.TAB)


def check_colours_and_width(driver, check, reference):
    """The 33 fields of EtppQosDpMap in colours far apart; five chips in a narrow selector."""
    driver.get((reference / "EtppQosDpMap.html").resolve().as_uri())
    colours = [s.value_of_css_property("background-color")
               for s in driver.find_elements(By.CSS_SELECTOR, "#fields .swatch")]
    check.equal("EtppQosDpMap fields", len(colours), 33)
    closest = min(math.dist(lab(a), lab(b)) for a, b in itertools.combinations(colours, 2))
    check.true(f"two fields of EtppQosDpMap look alike (colour distance {closest:.1f})",
               closest >= 8)
    driver.get((reference / "IppbPhbTcDpContextActionMem.html").resolve().as_uri())
    labels = [o.text for o in Select(driver.find_element(By.ID, "chips")).options]
    check.true("a group of five chips among the chip choices",
               any(label.count(",") >= 4 for label in labels))
    width = driver.find_element(By.ID, "chips").size["width"]
    check.true(f"the chip selector is {width} px wide", width <= 400)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reference", type=Path, required=True)
    parser.add_argument("--installed", type=Path)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--golden", required=True)
    parser.add_argument("--screenshot", type=Path, required=True)
    args = parser.parse_args()

    began = time.monotonic()
    reference = args.reference
    if args.installed and (args.installed / "index.html").is_file():
        reference = args.installed
    print(f"reference opened from {reference}", flush=True)
    tables = cli_json(args.cli, "tables")["tables"]
    all_names = [t["name"] for t in tables]
    chip_sets = {c["name"]: c["set"] for c in cli_json(args.cli, "chips")["chips"]}
    layouts = {chip: {f["name"]: (f["offset"], f["width"])
                      for f in cli_json(args.cli, "layout", TABLE, "--chip", chip)["fields"]}
               for chip in ("BCM88690_B0", "BCM88870_A0")}
    check = Check()

    with tempfile.TemporaryDirectory(prefix="corvane-chromium-") as profile:
        driver = start_browser(profile)
        try:
            driver.get((reference / "index.html").resolve().as_uri())
            check.equal("classes listed", visible_names(driver), all_names)
            check_index_legible(driver, check, tables, chip_sets)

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
            ActionChains(driver).move_by_offset(0, 400).perform()
            check_bit_map_keyboard(driver, check)

            args.screenshot.parent.mkdir(parents=True, exist_ok=True)
            check.true("screenshot saved", driver.save_screenshot(str(args.screenshot)))
            check.true("screenshot is a PNG", args.screenshot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n")

            check_colours_and_width(driver, check, reference)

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
