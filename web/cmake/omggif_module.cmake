# omggif's script as an ES module for the recorder's Worker (its CommonJS export is skipped
# there), and its licence, which is the comment its source opens with.
file(READ ${SOURCE} script)
file(WRITE ${OUTPUT} "${script}\nexport { GifWriter, GifReader };\n")
string(REGEX MATCH "^(//[^\n]*\n)+" licence "${script}")
file(WRITE ${LICENSE_OUTPUT} "${licence}")
