# Compiles formulas with xlwt, an independent BIFF8 formula compiler, for the comparison test.
# Reads UTF-8 formulas from standard input, one per line; writes per line the hex of the token
# bytes (without the length field xlwt puts in front), or ERR when xlwt refuses the formula.
import sys
import xlwt

for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    try:
        rpn = xlwt.Formula(line).rpn()[2:]
        print(rpn.hex().upper())
    except Exception:
        print("ERR")
