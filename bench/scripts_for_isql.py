"""Turns correction scripts into isql input: the same statements, in order,
each given a terminator; statements with ";" inside run under SET TERM.
Statements are split as the runner splits them (tests/support/ScriptStatement.h):
lines end at CR, LF or CR LF, a line of characters with codes 0 to 32 only is
blank, a statement is a run of non-blank lines ended by a blank line, and lines
after the last blank line form no statement."""
import re
import sys


def lines_of(text):
    text = text.split("\0", 1)[0]
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()  # a break at the very end adds no empty line
    return lines


def is_blank(line):
    return all(ord(c) <= 32 for c in line)


def statements(text):
    current = []
    for line in lines_of(text):
        if not is_blank(line):
            current.append(line)
        elif current:
            yield current
            current = []


out = []
for path in sys.argv[1:]:
    text = open(path, "rb").read().decode("cp1251")
    for stmt in statements(text):
        body = "\r\n".join(stmt)
        if body.rstrip().endswith(";") and body.count(";") == 1:
            out.append(body)
        else:
            out.append("SET TERM ^ ;\r\n" + body.rstrip().rstrip(";") + "^\r\nSET TERM ; ^")
out.append("COMMIT;")
sys.stdout.buffer.write(("\r\n".join(out) + "\r\n").encode("cp1251"))
