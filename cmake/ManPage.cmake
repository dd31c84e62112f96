# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page NAME.1.gz and the bash completion NAME.bash of a built program from its own
# help texts (cmake -P; see cmake/parts/packaging.cmake):
#   PROGRAM  the built executable          TEMPLATE             the page's frame (packaging/man/*.1.in)
#   NAME     its name                      COMPLETION_TEMPLATE  packaging/completion.bash.in
#   VERSION  the program's version         OUTPUT_DIR           where both go
# The frame holds @HELP@ (the program's --help), @COMMANDS@ (for each command listed under "Befehle:",
# its own help or usage text) and @VERSION@.

# The text a call prints (stdout, else stderr), without Qt's own diagnostics and with the program
# named by its name instead of the build path.
function(run_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(text STREQUAL "")
    set(text "${error}")
  endif()
  string(REGEX REPLACE "(^|\n)(QStandardPaths|qt\\.)[^\n]*" "" text "${text}")
  string(REGEX REPLACE "^\n+" "" text "${text}")
  string(REPLACE "${PROGRAM}" "${NAME}" text "${text}")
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
# Each command's entry there (synopsis and summary) is kept as the fallback of its own help.
set(commands)
set(in_list FALSE)
set(current "")
string(REPLACE ";" "," help_lines "${help}")
string(REPLACE "\n" ";" lines "${help_lines}")
foreach(line IN LISTS lines)
  if(line MATCHES "^Befehle:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^  ([a-z][a-z0-9-]*)( |$)")
    set(current ${CMAKE_MATCH_1})
    list(APPEND commands ${current})
    set(entry_${current} "${line}\n")
  elseif(in_list AND current AND line MATCHES "^    ")
    string(APPEND entry_${current} "${line}\n")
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
  # A command that has no help of its own yet (it names neither itself nor a call) is described by
  # its entry in the program's help.
  if(NOT command_help MATCHES "${command}")
    string(REGEX REPLACE "(^|\n)    " "\\1" command_help "${entry_${command}}")
  endif()
  as_roff(text "${command_help}")
  string(APPEND command_help "\n${entry_${command}}")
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
    set(choice_line "        ${option}) COMPREPLY=($(compgen -W \"${values}\" -- \"$cur\")); return ;;\n")
    string(FIND "${CHOICES}" "${choice_line}" seen)
    if(seen EQUAL -1)
      string(APPEND CHOICES "${choice_line}")
    endif()
  endforeach()
endforeach()

# Options of the program itself: those its help lists under "Options:".
string(FIND "${help}" "\nOptions:" options_start)
if(options_start GREATER -1)
  string(SUBSTRING "${help}" ${options_start} -1 options_text)
else()
  set(options_text "${help}")
endif()
string(REGEX MATCHALL "--[a-z][a-z-]*" program_options "${options_text}")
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
