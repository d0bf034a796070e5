"""The job of korvo_bench_xls done with xlwt (write) and xlrd (read), for compare_xls.sh.

usage: xlwt_xlrd_job.py write|read PATH ROWS
Prints the same "key value" lines as korvo_bench_xls."""
import resource
import sys
import time

COLS = 10


def peak_rss():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def write(path, rows):
    import xlwt
    start = time.perf_counter()
    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    for row in range(rows):
        line = sheet.row(row)
        for col in range(COLS):
            if col % 2 == 0:
                line.write(col, row * 10.0 + col + 0.25)
            else:
                line.write(col, "text %d/%d" % (row, col))
    filled = time.perf_counter()
    book.save(path)
    saved = time.perf_counter()
    print("write_fill_s %.3f\nwrite_save_s %.3f\nwrite_s %.3f" % (filled - start, saved - filled,
                                                                 saved - start))
    print("write_peak_rss_bytes %d" % peak_rss())


def read(path, rows):
    import xlrd
    start = time.perf_counter()
    book = xlrd.open_workbook(path)
    loaded = time.perf_counter()
    sheet = book.sheet_by_index(0)
    # Every cell is read into a checksum in the timed pass; the values are checked afterwards.
    cells = 0
    numbers = 0.0
    text_chars = 0
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            value = sheet.cell_value(row, col)
            if isinstance(value, float):
                numbers += value
            else:
                text_chars += len(value)
            cells += 1
    done = time.perf_counter()
    wrong = 0
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            expected = row * 10.0 + col + 0.25 if col % 2 == 0 else "text %d/%d" % (row, col)
            wrong += sheet.cell_value(row, col) != expected
    if cells != rows * COLS or wrong:
        sys.exit("read %d cells, %d wrong" % (cells, wrong))
    print("read_load_s %.3f\nread_cells_s %.3f\nread_s %.3f" % (loaded - start, done - loaded,
                                                               done - start))
    print("read_cells %d\nread_peak_rss_bytes %d" % (cells, peak_rss()))


if __name__ == "__main__":
    mode, path, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
    {"write": write, "read": read}[mode](path, rows)
