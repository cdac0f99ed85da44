"""Reads a table spreadsheet the way a user's spreadsheet program would and
prints what the tests compare, as JSON: the header, the data rows, which of
them look like repeated headers, the sums of the amount columns, and the
sheet's frozen pane and auto-filter. With --paginas, the numbers of a
page-image sheet instead."""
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
            if round(c.value, 2) != c.value:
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


def pages(path, caption):
    """The page-image sheet: its numbers, those not in cents, and the rows
    holding `caption` with and without a number beside it."""
    ws = openpyxl.load_workbook(path).worksheets[0]
    out = {"numbers": 0, "not_cents": 0, "caption_rows": 0, "caption_numbers": 0}
    for row in ws.iter_rows(values_only=True):
        numbers = [v for v in row if isinstance(v, (int, float))]
        out["numbers"] += len(numbers)
        out["not_cents"] += sum(1 for v in numbers if round(v, 2) != v)
        if any(isinstance(v, str) and caption in v for v in row):
            out["caption_rows"] += 1
            out["caption_numbers"] += 1 if numbers else 0
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    if sys.argv[2] == "--paginas":
        pages(sys.argv[1], sys.argv[3])
    else:
        # path, then comma-separated names: amount columns, date columns, text columns
        cols = [a.split(",") if a else [] for a in sys.argv[2:5]]
        main(sys.argv[1], *cols)
