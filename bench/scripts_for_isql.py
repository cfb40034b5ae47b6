"""Turns correction scripts into isql input: the same statements, in order,
each given a terminator; statements with ";" inside run under SET TERM."""
import sys

out = []
for path in sys.argv[1:]:
    text = open(path, "rb").read().decode("cp1251")
    stmt = []
    for line in text.split("\r\n"):
        if line.strip(" \t\r\n\0") == "":
            if stmt:
                body = "\r\n".join(stmt)
                if body.rstrip().endswith(";") and body.count(";") == 1:
                    out.append(body)
                else:
                    out.append("SET TERM ^ ;\r\n" + body.rstrip().rstrip(";") + "^\r\nSET TERM ; ^")
                stmt = []
        else:
            stmt.append(line)
out.append("COMMIT;")
sys.stdout.buffer.write(("\r\n".join(out) + "\r\n").encode("cp1251"))
