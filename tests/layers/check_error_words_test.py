# SPDX-License-Identifier: MIT
"""The error-words check on small trees: the codes it must find bare and the words it must see."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-error-words")


def check(body):
    """Runs the check on one source file of korvas/ holding body; (exit code, stderr)."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "korvas"))
        with open(os.path.join(root, "korvas", "x.cpp"), "w", encoding="utf-8") as f:
            f.write("void F(unsigned e, const char* path) {\n" + body + "\n}\n")
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return run.returncode, run.stderr


class CheckErrorWordsTest(unittest.TestCase):
    def test_bare_codes_are_found_and_codes_with_their_words_pass(self):
        bare, told = 1, 0
        rows = (
            ('report(5, "X::Y: cannot save %s (ERR:%u)", path, e);', bare),
            ('report(5, "Cannot start thread: error %u", e);', bare),
            ('report(5, "X::Y: cannot save "\n           "(ERR:%" PRIu32 ")", e);', bare),
            ('q = QStringLiteral("Cannot get sites (ERR:%1)").arg(e);', bare),
            # A path after the code is not its words.
            ('report(5, "X::Y: cannot save (ERR:%u) - %s", e, path);', bare),
            ('report(5, "X::Y: cannot save %s (ERR:%u) - %s", path, e, SCA_ErrorText(e).Get());',
             told),
            ('const SCA_ErrorText words(e);\nreport(5, "X::Y: (ERR:%u) - %s", e, words.Get());',
             told),
            ('q = QStringLiteral("Cannot (ERR:%1) - %2")\n    .arg(e)\n'
             '    .arg(QString::fromUtf8(SCA_ErrorText(e).Get()));', told),
            ('// says "(ERR:%u)" in a comment\nchar c = \'"\';', told),
            ('report(5, "Errors: %u", e);', told),
        )
        for body, expected in rows:
            with self.subTest(body=body):
                code, err = check(body)
                self.assertEqual(code, expected, err)
                if expected == bare:
                    self.assertIn("korvas/x.cpp:2:", err)


if __name__ == "__main__":
    unittest.main()
