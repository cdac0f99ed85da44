"""Reads a table spreadsheet the way a user's spreadsheet program would and
prints what the tests compare, as JSON: the header, the data rows, which of
them look like repeated headers, the sums of the amount columns, and the
sheet's frozen pane and auto-filter."""
import datetime
import json
import sys

import openpyxl

AMOUNT_FORMAT = "#,##0.00"


def main(path, amount_columns, date_columns, text_columns):
    ws = openpyxl.load_workbook(path).worksheets[0]
    rows = list(ws.iter_rows())
    header = [c.value for c in rows[0]] if rows else []
    data = rows[1:]
    out = {
        "header": header,
        "rows": len(data),
        "header_again": sum(1 for r in data if [c.value for c in r] == header),
        "freeze": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
        "sums": {},
        "not_numbers": 0,
        "not_cents": 0,
        "bad_format": 0,
        "not_dates": 0,
        "not_texts": 0,
    }
    for name in amount_columns:
        k = header.index(name)
        total = 0.0
        for r in data:
            c = r[k]
            if c.value is None:
                continue
            if not isinstance(c.value, (int, float)):
                out["not_numbers"] += 1
                continue
            if abs(c.value * 100 - round(c.value * 100)) > 1e-6:
                out["not_cents"] += 1
            if c.number_format != AMOUNT_FORMAT:
                out["bad_format"] += 1
            total += c.value
        out["sums"][name] = round(total, 2)
    for name in date_columns:
        k = header.index(name)
        out["not_dates"] += sum(1 for r in data if not isinstance(r[k].value, (datetime.datetime, datetime.date)))
    for name in text_columns:
        k = header.index(name)
        out["not_texts"] += sum(1 for r in data if r[k].value is not None and not isinstance(r[k].value, str))
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    # path, then comma-separated names: amount columns, date columns, text columns
    cols = [a.split(",") if a else [] for a in sys.argv[2:5]]
    main(sys.argv[1], *cols)
