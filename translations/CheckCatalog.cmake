# The catalog TS must be what lupdate makes of the sources now, with every message translated: a
# new or changed text of the window (not yet in TS, or unfinished) fails here, and so does one gone
# from the sources but still in TS.
get_filename_component(name ${TS} NAME)
# A folder of this run's own: two runs at once must not share the copy.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND mktemp -d ${WORK}/run.XXXXXX OUTPUT_VARIABLE run OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot make a folder under ${WORK}")
endif()
set(WORK ${run})
set(copy ${WORK}/${name})
configure_file(${TS} ${copy} COPYONLY)
set(TS_SAVED ${TS})
set(TS ${copy})
include(${CMAKE_CURRENT_LIST_DIR}/UpdateCatalog.cmake)

file(READ ${TS_SAVED} committed)
file(READ ${copy} updated)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" unfinished "${updated}")
file(REMOVE_RECURSE ${run})
if(unfinished)
  string(REPLACE ";" "\n" list "${unfinished}")
  message(FATAL_ERROR "${name}: messages without a translation:\n${list}")
endif()
if(NOT committed STREQUAL updated)
  file(WRITE ${run}.ts "${updated}")
  execute_process(COMMAND diff -u ${TS_SAVED} ${run}.ts OUTPUT_VARIABLE difference)
  file(REMOVE ${run}.ts)
  message(FATAL_ERROR "${name} is not what lupdate makes of the sources (build the target "
                      "pitlark-update-translations and translate what it adds):\n${difference}")
endif()
message(STATUS "${name}: every message translated and up to date")
