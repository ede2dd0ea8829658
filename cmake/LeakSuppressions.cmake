# Writes OUTPUT, a source file that hands the leak checker the suppressions
# of INPUT (one "leak:<pattern>" a line, "#" comments) as its defaults.
file(STRINGS ${INPUT} lines)
set(body "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  string(APPEND body "           \"${line}\\n\"\n")
endforeach()
file(WRITE ${OUTPUT} "// Generated from cmake/lsan.supp; do not edit.\n\nextern \"C\" const char* __lsan_default_suppressions();\n\nextern \"C\" __attribute__((visibility(\"default\"))) const char* __lsan_default_suppressions() {\n    return \"\"\n${body}           ;\n}\n")
