# Simplified/traditional conversion tables for GBK, generated at build time
# from OpenCC's character dictionaries (Debian package opencc).
#
# Gives LK_TEXTCONV_TABLES_SRC (the generated .cpp, to be compiled into the
# core library) and the target lk_textconv_tables (for add_dependencies when
# the library is defined in another directory than this file's includer).

include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(LK_OPENCC_DICT opencc_dict REQUIRED)
set(LK_OPENCC_DIR /usr/share/opencc CACHE PATH "Folder of OpenCC's .ocd2 dictionaries")

set(_lk_textconv_gen ${CMAKE_CURRENT_LIST_DIR}/../tools/gen_textconv.py)
cmake_path(NORMAL_PATH _lk_textconv_gen)
set(LK_TEXTCONV_TABLES_SRC ${CMAKE_BINARY_DIR}/generated/textconv_tables.cpp)
set(_lk_textconv_stamp ${CMAKE_BINARY_DIR}/generated/textconv_tables.stamp)

# The generator rewrites the .cpp only when its content changes; the stamp
# records the run, so an unchanged table costs no recompilation.
add_custom_command(
  OUTPUT ${_lk_textconv_stamp}
  BYPRODUCTS ${LK_TEXTCONV_TABLES_SRC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${Python3_EXECUTABLE} ${_lk_textconv_gen}
          --out ${LK_TEXTCONV_TABLES_SRC}
          --stamp ${_lk_textconv_stamp}
          --opencc-dict ${LK_OPENCC_DICT}
          --opencc-dir ${LK_OPENCC_DIR}
  DEPENDS ${_lk_textconv_gen}
          ${LK_OPENCC_DIR}/STCharacters.ocd2
          ${LK_OPENCC_DIR}/TSCharacters.ocd2
  COMMENT "Generating GBK simplified/traditional tables"
  VERBATIM)

if(NOT TARGET lk_textconv_tables)
  add_custom_target(lk_textconv_tables DEPENDS ${_lk_textconv_stamp})
endif()
set_source_files_properties(${LK_TEXTCONV_TABLES_SRC} PROPERTIES GENERATED TRUE)
