# blpack's reading and checking of issue files, which bl8 and the web page also use to check an issue
# before they start the PC: one list for every build that compiles it.
set(BLPACK_ISSUE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/archive_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/archive_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/issue_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/issue_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_links.cpp)
