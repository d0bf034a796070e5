"""Converting a workbook into an .xlsx package with LibreOffice or gnumeric, for the fixture scripts
of the tests. Each returns the package's path, or None when the program is missing or fails."""
import os
import shutil
import subprocess


def with_libreoffice(source, outdir):
    # `source` may also be a list of files, converted in one run: LibreOffice is slow to start.
    sources = [source] if isinstance(source, str) else list(source)
    if not shutil.which('soffice'):
        return None
    profile = os.path.join(outdir, 'lo-profile')
    conv = os.path.join(outdir, 'lo')
    os.makedirs(conv, exist_ok=True)
    try:
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to',
                        'xlsx:Calc MS Excel 2007 XML', '--outdir', conv] + sources,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180 * len(sources), check=False)
    except subprocess.TimeoutExpired:
        return None
    # The converted file keeps the source's name with the extension of its new format.
    result = os.path.join(conv, os.path.splitext(os.path.basename(sources[0]))[0] + '.xlsx')
    return result if os.path.exists(result) else None


def with_gnumeric(source, outdir):
    if not shutil.which('ssconvert'):
        return None
    result = os.path.join(outdir, 'gnumeric.xlsx')
    try:
        subprocess.run(['ssconvert', '-T', 'Gnumeric_Excel:xlsx2', source, result],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)
    except subprocess.TimeoutExpired:
        return None
    return result if os.path.exists(result) else None
