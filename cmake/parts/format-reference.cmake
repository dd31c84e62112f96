# SPDX-License-Identifier: GPL-3.0-or-later
# The HTML reference of the WZXDAT format ("Online Benutzerhandbuch"), generated into the program
# folder from the built-in field tables and the explanation texts of the delivered database.
add_executable(wzx-formatref ${WZX_SRC}/import/tools/formatref.cpp)
target_link_libraries(wzx-formatref PRIVATE wzx_core)
wzx_pch_reuse(wzx-formatref wzx_core)
set_target_properties(wzx-formatref PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(WZX_FORMAT_REFERENCE ${WZX_PROGRAM_DIR}/WZXDAT-Format.html)
add_custom_command(
  OUTPUT ${WZX_FORMAT_REFERENCE}
  COMMAND $<TARGET_FILE:wzx-formatref> ${WZX_FORMAT_REFERENCE} ${WZX_DELIVERED_DB}
  DEPENDS wzx-formatref ${WZX_DELIVERED_DB}
  COMMENT "Writing the format reference WZXDAT-Format.html"
  VERBATIM)
add_custom_target(format_reference ALL DEPENDS ${WZX_FORMAT_REFERENCE})
