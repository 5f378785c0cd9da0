#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""Prints a workbook as JSON, read by openpyxl: per sheet its name, frozen
cell, filter range and every cell as [type, value, number format, font]."""
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                kind, v = "date", v.date().isoformat()
            elif isinstance(v, bool):
                kind = "bool"
            elif isinstance(v, (int, float)):
                kind = "number"
            elif v is None:
                kind = "empty"
            else:
                kind = "text"
            cells.append([kind, v, c.number_format, c.font.name if c.font else None])
        rows.append(cells)
    out.append({"name": sheet.title, "freeze": sheet.freeze_panes, "filter": sheet.auto_filter.ref, "rows": rows})
json.dump(out, sys.stdout, ensure_ascii=False)
