# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DHEADER=INCLUDE -DNAME=QUALIFIED_NAME -P embed_bytes.cmake
# Writes a C++ source that defines the bytes of INPUT as NAME (declared in HEADER as
# `extern const std::span<const uint8_t> NAME`).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes keep the generated file readable by a person and a diff.
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${NAME}")
set(space "${CMAKE_MATCH_1}")
set(symbol "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}.new" "// Generated from ${INPUT} by cmake/embed_bytes.cmake; not to be edited.\n"
  "#include \"${HEADER}\"\n\nnamespace ${space} {\nnamespace {\n"
  "const uint8_t kBytes[${size}] = {\n  ${bytes}\n};\n}  // namespace\n\n"
  "const std::span<const uint8_t> ${symbol}(kBytes, ${size});\n\n}  // namespace ${space}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
