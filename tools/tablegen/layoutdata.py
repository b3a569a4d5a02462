"""Layout data of the table classes: the one entry point of the emitters and the tests.

    model.py    the model (frozen dataclasses), the naming rule, the grouping for emission
    loading.py  reading the TOML files into the model
    checks.py   the rules across fields and classes
    sources.py  the text of every file read, for the line of an error
"""

from checks import check_fields, check_ids, check_names  # noqa: F401
from loading import load, load_shared, parse_instances, parse_selector  # noqa: F401
from model import *  # noqa: F401,F403
