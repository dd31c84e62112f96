# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page NAME.1.gz and the bash completion NAME.bash of a built program from its own
# help texts (cmake -P; see cmake/parts/packaging.cmake):
#   PROGRAM  the built executable          TEMPLATE             the page's frame (packaging/man/*.1.in)
#   NAME     its name                      COMPLETION_TEMPLATE  packaging/completion.bash.in
#   VERSION  the program's version         OUTPUT_DIR           where both go
# The frame holds @HELP@ (the program's --help), @COMMANDS@ (for each command listed under "Befehle:",
# its own help or usage text) and @VERSION@.

function(run_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(text STREQUAL "")
    set(text "${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as roff, shown as it is: no filling, backslashes and leading dots escaped.
function(as_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi" PARENT_SCOPE)
endfunction()

run_help(help --help)
if(help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help printed nothing")
endif()
as_roff(HELP "${help}")

# The commands: the lines "  NAME ..." after "Befehle:" in the help text.
set(commands)
set(in_list FALSE)
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  if(line MATCHES "^Befehle:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^  ([a-z][a-z0-9-]*)( |$)")
    list(APPEND commands ${CMAKE_MATCH_1})
  elseif(in_list AND NOT line MATCHES "^ ")
    set(in_list FALSE)
  endif()
endforeach()
list(REMOVE_DUPLICATES commands)

set(COMMANDS "")
set(CHOICES "")
set(command_options "")
foreach(command IN LISTS commands)
  run_help(command_help ${command} --help)
  as_roff(text "${command_help}")
  string(APPEND COMMANDS ".SS ${command}\n${text}\n")
  # Options of the command as its help names them; "--name a|b|c" also gives the values.
  string(REGEX MATCHALL "--[a-z][a-z-]*" options "${command_help}")
  list(REMOVE_ITEM options --help)
  list(REMOVE_DUPLICATES options)
  string(REPLACE ";" " " options "${options}")
  string(APPEND command_options "        ${command}) opts=\"${options} --help\" ;;\n")
  string(REGEX MATCHALL "--[a-z][a-z-]*[ =][a-z]+(\\|[a-z]+)+" choices "${command_help}")
  foreach(choice IN LISTS choices)
    string(REGEX MATCH "^--[a-z][a-z-]*" option "${choice}")
    string(REGEX REPLACE "^--[a-z][a-z-]*[ =]" "" values "${choice}")
    string(REPLACE "|" " " values "${values}")
    string(APPEND CHOICES "        ${option}) COMPREPLY=($(compgen -W \"${values}\" -- \"$cur\")); return ;;\n")
  endforeach()
endforeach()

# Options of the program itself.
string(REGEX MATCHALL "--[a-z][a-z-]*" program_options "${help}")
list(REMOVE_DUPLICATES program_options)
string(REPLACE ";" " " PROGRAM_OPTIONS "${program_options}")
string(REPLACE ";" " " COMMAND_NAMES "${commands}")
set(COMMAND_OPTIONS "${command_options}")
string(REPLACE "-" "_" FUNCTION_NAME "${NAME}")

configure_file(${TEMPLATE} ${OUTPUT_DIR}/${NAME}.1 @ONLY)
configure_file(${COMPLETION_TEMPLATE} ${OUTPUT_DIR}/${NAME}.bash @ONLY)
execute_process(COMMAND gzip -9nf ${OUTPUT_DIR}/${NAME}.1 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${OUTPUT_DIR}/${NAME}.1")
endif()
