# The layer rule on the sources: outside a ui/ folder (and app/, which puts
# the program together) no file includes a Qt Widgets or PrintSupport header,
# a screen header (a path with a ui/ folder) or the message boxes. Run at
# configure time by diario_check_layers() and, with -P, at build time when a
# source changes:
#   cmake -DSRC=<src dir> -DQT_DIRS=<header dirs> -DSTAMP=<file> -P CheckLayers.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.22)
endif()

# Files that still show message boxes themselves, until they return outcomes.
set(DIARIO_LAYER_PENDING
  journal/RoutineRun.cpp opening/OpeningChecks.cpp opening/OpeningRun.cpp
  opening/RelacionamentoService.cpp opening/EventosService.cpp cli/CmdRotina.cpp
  cli/CmdAbertura.cpp data/Udados.cpp yearend/ClosingRun.cpp
  reports/BalanceteReport.cpp)

function(diario_layer_faults src qt_dirs out)
  set(forbidden "")
  foreach(d ${qt_dirs})
    file(GLOB names RELATIVE ${d} ${d}/Q*)
    list(APPEND forbidden ${names})
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.h ${src}/*.cpp)
  set(faults "")
  foreach(f ${files})
    if(f MATCHES "(^|/)ui/" OR f MATCHES "^app/")
      continue()
    endif()
    file(STRINGS ${src}/${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(inc ${CMAKE_MATCH_1})
      set(bad FALSE)
      if(inc MATCHES "^Qt(Widgets|PrintSupport)/" OR inc MATCHES "(^|/)ui/")
        set(bad TRUE)
      elseif(NOT inc MATCHES "/" AND inc IN_LIST forbidden)
        set(bad TRUE)
      endif()
      if(bad AND inc STREQUAL "platform/ui/Messages.h" AND f IN_LIST DIARIO_LAYER_PENDING)
        set(bad FALSE)
      endif()
      if(bad)
        list(APPEND faults "src/${f}: #include ${inc}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  diario_layer_faults("${SRC}" "${QT_DIRS}" faults)
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Arquivos fora de ui/ não podem incluir telas nem widgets:\n  ${text}")
  endif()
  file(TOUCH ${STAMP})
endif()
