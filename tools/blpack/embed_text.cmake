# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=kName -P embed_text.cmake: FILE's bytes as a string_view
# constant in namespace blpack, written as hex escapes so that any byte survives.
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${content}")
string(LENGTH "${content}" hex_length)
math(EXPR length "${hex_length} / 2")
# Split into lines of 32 bytes so the generated file stays readable by tools.
string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){32})" "\\1\"\n    \"" lines "${escaped}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT} by embed_text.cmake.\n#include <string_view>\n\nnamespace blpack {\n\nextern const std::string_view ${NAME};\nconst std::string_view ${NAME}{\n    \"${lines}\",\n    ${length}};\n\n}  // namespace blpack\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
