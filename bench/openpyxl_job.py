"""The job of korvo_bench_xlsx done with openpyxl (write_only writing, read_only reading), for
compare_xlsx.sh.

usage: openpyxl_job.py write|read PATH ROWS
Prints the same "key value" lines as korvo_bench_xlsx."""
import resource
import sys
import time

COLS = 10


def peak_rss():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def expected(row, col):
    return row * 10.0 + col + 0.25 if col % 2 == 0 else "text %d/%d" % (row, col)


def write(path, rows):
    import openpyxl
    start = time.perf_counter()
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Data")
    for row in range(rows):
        sheet.append([expected(row, col) for col in range(COLS)])
    filled = time.perf_counter()
    book.save(path)
    saved = time.perf_counter()
    print("write_fill_s %.3f\nwrite_save_s %.3f\nwrite_s %.3f" % (filled - start, saved - filled,
                                                                 saved - start))
    print("write_peak_rss_bytes %d" % peak_rss())


def read(path, rows):
    import openpyxl
    start = time.perf_counter()
    book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    loaded = time.perf_counter()
    # A read-only sheet streams its rows: every cell is read into a checksum, and checked against
    # what was written in the same pass (streaming allows no second one).
    cells = 0
    wrong = 0
    numbers = 0.0
    text_chars = 0
    for row, values in enumerate(sheet.iter_rows(values_only=True)):
        for col, value in enumerate(values):
            if isinstance(value, float):
                numbers += value
            else:
                text_chars += len(value)
            wrong += value != expected(row, col)
            cells += 1
    done = time.perf_counter()
    book.close()
    if cells != rows * COLS or wrong:
        sys.stderr.write("read %d cells, %d wrong\n" % (cells, wrong))
        sys.exit(1)
    print("read_checksum %.17g %d" % (numbers, text_chars))
    print("read_load_s %.3f\nread_cells_s %.3f\nread_s %.3f" % (loaded - start, done - loaded,
                                                               done - start))
    print("read_peak_rss_bytes %d" % peak_rss())


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("write", "read"):
        sys.stderr.write(__doc__)
        sys.exit(2)
    (write if sys.argv[1] == "write" else read)(sys.argv[2], int(sys.argv[3]))
