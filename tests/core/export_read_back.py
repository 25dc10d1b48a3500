#!/usr/bin/env python3
"""Reads exported spreadsheet files the way other programs do and prints what
they hold as JSON, for the export tests to compare value by value.

Usage: export_read_back.py FILE...   (.xlsx through openpyxl, .csv through csv)
Exit status 77 when openpyxl is not installed.
"""
import csv
import datetime
import json
import sys

try:
    import openpyxl
    from openpyxl.utils import get_column_letter
except ImportError:
    sys.stderr.write("python3-openpyxl is not installed\n")
    sys.exit(77)


def xlsx_cell(cell):
    value = cell.value
    if value is None:
        return None
    if isinstance(value, datetime.datetime):
        return {"date": value.strftime("%Y-%m-%d %H:%M:%S"), "format": cell.number_format}
    if isinstance(value, datetime.date):
        return {"date": value.strftime("%Y-%m-%d"), "format": cell.number_format}
    if isinstance(value, bool):
        return {"bool": value}
    if isinstance(value, (int, float)):
        return {"number": value}
    if cell.data_type != "s":
        return {"other": str(value), "type": cell.data_type}
    return value


def read_xlsx(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = [[xlsx_cell(cell) for cell in row] for row in sheet.iter_rows()]
    widths = []
    for column in range(1, sheet.max_column + 1):
        dimension = sheet.column_dimensions.get(get_column_letter(column))
        widths.append(dimension.width if dimension is not None else None)
    return {
        "title": book.properties.title,
        "sheets": book.sheetnames,
        "freeze": sheet.freeze_panes,
        "widths": widths,
        "headerBold": all(cell.font is not None and cell.font.b for cell in sheet[1]),
        "rows": rows,
    }


def read_csv(path):
    with open(path, "rb") as raw:
        bom = raw.read(3) == b"\xef\xbb\xbf"
    with open(path, newline="", encoding="utf-8-sig") as text:
        rows = list(csv.reader(text, strict=True))
    return {"bom": bom, "rows": rows}


def main():
    files = {}
    for path in sys.argv[1:]:
        files[path] = read_csv(path) if path.lower().endswith(".csv") else read_xlsx(path)
    json.dump(files, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
