/* The write half of korvo_bench_xlsx done with libxlsxwriter, for compare_xlsx.sh.
 *
 *   lxw_write_job PATH ROWS
 *
 * Same sheet (ROWS x 10, even columns numbers, odd columns distinct strings), same "key value"
 * output lines. The library keeps the cells in memory and writes them at close, with shared
 * strings, as korvo does. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <xlsxwriter.h>

static double seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: lxw_write_job PATH ROWS\n");
    return 2;
  }
  const int rows = atoi(argv[2]);
  if (rows < 1 || rows > 1048576) return 2;
  const double start = seconds();
  lxw_workbook* book = workbook_new(argv[1]);
  if (!book) return 1;
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
  char text[64];
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < 10; ++col) {
      lxw_error failed;
      if (col % 2 == 0) {
        failed = worksheet_write_number(sheet, row, col, row * 10.0 + col + 0.25, NULL);
      } else {
        snprintf(text, sizeof text, "text %d/%d", row, col);
        failed = worksheet_write_string(sheet, row, col, text, NULL);
      }
      if (failed) {
        fprintf(stderr, "write %d,%d: %s\n", row, col, lxw_strerror(failed));
        return 1;
      }
    }
  const double filled = seconds();
  const lxw_error closed = workbook_close(book);
  const double saved = seconds();
  if (closed) {
    fprintf(stderr, "close: %s\n", lxw_strerror(closed));
    return 1;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  printf("write_fill_s %.3f\nwrite_save_s %.3f\nwrite_s %.3f\n", filled - start, saved - filled,
         saved - start);
  printf("write_peak_rss_bytes %lld\n", (long long)usage.ru_maxrss * 1024);
  return 0;
}
