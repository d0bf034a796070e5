"""Every workbook the contract tables save opens in openpyxl or xlrd and in LibreOffice, and every
.xls in Apache POI HSSF.

Runs the table tests of test_api with a scratch root of its own, collects the books they saved
and hands them to LibreOffice (one run for all) and to POI (one Java run for all). Exit 77 when
neither program is here (the test then shows as skipped).

    contract_books_elsewhere.py TEST_API WORKDIR COMMON_DIR
"""
import os
import shutil
import subprocess
import sys

TABLES = ('ContractBook/*:ContractFormat/*:ContractFormatCopy.*:ContractNames/*:RowsColsContract/*:'
          'SheetSettingsContract/*:FormulaMeaning/*:-FormulaMeaning/*.RecalculatedByAnotherProgram')
# Files the tables write themselves to feed a failed load: not books the library saved.
NOT_SAVED = ('damaged', 'junk')

POI_PROGRAM = r'''
import java.io.File;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.*;
public class OpenAll {
  public static void main(String[] args) {
    for (String path : args) {
      try (HSSFWorkbook b = new HSSFWorkbook(new java.io.FileInputStream(new File(path)))) {
        DataFormatter f = new DataFormatter();
        for (Sheet s : b) for (Row r : s) for (Cell c : r) f.formatCellValue(c);
        for (Name n : b.getAllNames()) n.getRefersToFormula();
      } catch (Throwable e) {
        System.out.println(path + ": " + e);
      }
    }
  }
}
'''


def main():
    test_api, work, common = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    scratch = os.path.join(work, 'scratch')
    os.makedirs(scratch)
    env = dict(os.environ, KORVO_TEST_SCRATCH=scratch)
    run = subprocess.run([test_api, '--gtest_filter=' + TABLES, '--gtest_brief=1'], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        print(run.stdout[-4000:])
        print('the table tests failed')
        return 1
    books = []
    for top, dirs, files in os.walk(scratch):
        dirs[:] = [d for d in dirs if d not in ('lo', 'lo-profile')]
        for name in files:
            if name.endswith(('.xls', '.xlsx', '.xltx')) and not name.startswith(NOT_SAVED):
                books.append(os.path.join(top, name))
    books.sort()
    print('%d books saved by the tables' % len(books))
    if not books:
        return 1
    failures, checked = [], []

    try:
        import openpyxl
        import xlrd
        checked.append('openpyxl and xlrd')
        for b in books:
            try:
                if b.endswith('.xls'):
                    book = xlrd.open_workbook(b, formatting_info=True)
                    [s.nrows for s in book.sheets()]
                else:
                    book = openpyxl.load_workbook(b)
                    [s.max_row for s in book.worksheets]
            except Exception as e:  # any reason a reader gives is a finding
                failures.append('%s: %s %s' % (b, type(e).__name__, e))
    except ImportError:
        pass

    if shutil.which('soffice'):
        checked.append('LibreOffice')
        sys.path.insert(0, common)
        import converters
        # Equal file names from different folders would overwrite each other's output.
        flat = os.path.join(work, 'flat')
        os.makedirs(flat)
        named = {}
        for i, b in enumerate(books):
            copy = os.path.join(flat, '%04d%s' % (i, os.path.splitext(b)[1]))
            shutil.copyfile(b, copy)
            named[copy] = b
        converters.with_libreoffice(sorted(named), work)
        for copy, book in named.items():
            out = os.path.join(work, 'lo', os.path.splitext(os.path.basename(copy))[0] + '.xlsx')
            if not os.path.exists(out):
                failures.append('LibreOffice could not open ' + book)

    xls = [b for b in books if b.endswith('.xls')]
    java_ok = shutil.which('java') and os.path.exists('/usr/share/java/poi.jar')
    if java_ok and xls:
        checked.append('POI HSSF')
        source = os.path.join(work, 'OpenAll.java')
        with open(source, 'w') as f:
            f.write(POI_PROGRAM)
        cp = ':'.join('/usr/share/java/' + j for j in (
            'poi.jar', 'commons-collections4.jar', 'commons-math3.jar', 'commons-codec.jar', 'commons-io.jar',
            'poi-scratchpad.jar'))
        poi = subprocess.run(['java', '-cp', cp, source] + xls, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        lines = [l for l in poi.stdout.splitlines() if l.strip() and not l.startswith(('WARNING', 'SLF4J'))]
        if poi.returncode != 0:
            failures.append('POI did not run: ' + poi.stdout[-2000:])
        failures += ['POI: ' + l for l in lines]

    if not checked:
        print('no independent reader is here: skipped')
        return 77
    print('checked with ' + ' and '.join(checked))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
