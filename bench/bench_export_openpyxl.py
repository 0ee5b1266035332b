"""The remark workbook written by openpyxl from the same data file, for comparison with the
program's own export. Prints "seconds peak_kib".

    python3 bench_export_openpyxl.py DATA_FILE OUT.xlsx
"""
import resource
import sqlite3
import sys
import time

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side


def export(db_path, out_path):
    con = sqlite3.connect(db_path)
    cur = con.cursor()
    classes = cur.execute("SELECT id, name, teacher_name FROM classes").fetchall()
    students = cur.execute("SELECT id, class_id, name FROM students").fetchall()
    subjects = cur.execute("SELECT id, name FROM subjects").fetchall()
    remarks = {(s, j): t for s, j, t in
               cur.execute("SELECT student_id, subject_id, evaluation_text FROM evaluation_results")}
    con.close()

    wb = Workbook()
    font_title = Font(name="BIZ UDPゴシック", size=14, bold=True, color="1F497D")
    font_header = Font(name="BIZ UDPゴシック", size=11, bold=True, color="FFFFFF")
    font_body = Font(name="BIZ UDPゴシック", size=10)
    fill_header = PatternFill(patternType="solid", fgColor="1F497D", bgColor="1F497D")
    fill_zebra = PatternFill(patternType="solid", fgColor="F2F5F8", bgColor="F2F5F8")
    side = Side(style="thin", color="D9D9D9")
    border_all = Border(left=side, right=side, top=side, bottom=side)

    used = False
    for class_id, class_name, teacher in classes:
        pupils = [s for s in students if s[1] == class_id]
        if not pupils:
            continue
        ws = wb.active if not used else wb.create_sheet()
        used = True
        ws.title = class_name
        ws.merge_cells("A1:P1")
        c = ws["A1"]
        c.value = f"通知表所見一覧表 [{class_name} (担任: {teacher} 先生)]"
        c.font = font_title
        c.alignment = Alignment(vertical="center")
        ws.row_dimensions[1].height = 35
        for col, name in enumerate(["児童名"] + [s[1] for s in subjects], start=1):
            c = ws.cell(row=3, column=col, value=name)
            c.font = font_header
            c.fill = fill_header
            c.alignment = Alignment(horizontal="center", vertical="center")
        ws.row_dimensions[3].height = 25
        for k, (pupil_id, _, pupil_name) in enumerate(pupils):
            row = 4 + k
            c = ws.cell(row=row, column=1, value=pupil_name)
            c.font = font_body
            c.alignment = Alignment(horizontal="center", vertical="center")
            c.border = border_all
            if k % 2:
                c.fill = fill_zebra
            for j, (subject_id, _) in enumerate(subjects):
                c = ws.cell(row=row, column=2 + j, value=remarks.get((pupil_id, subject_id), ""))
                c.data_type = "s"
                c.font = font_body
                c.alignment = Alignment(vertical="top", wrap_text=True)
                c.border = border_all
                if k % 2:
                    c.fill = fill_zebra
            ws.row_dimensions[row].height = 80
        ws.column_dimensions["A"].width = 15
        for j in range(len(subjects)):
            ws.column_dimensions[ws.cell(row=3, column=2 + j).column_letter].width = 32
    wb.save(out_path)


if __name__ == "__main__":
    start = time.perf_counter()
    export(sys.argv[1], sys.argv[2])
    seconds = time.perf_counter() - start
    print(f"{seconds:.3f} {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss}")
