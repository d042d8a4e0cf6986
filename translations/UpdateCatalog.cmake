# Brings one catalog up to date with the sources: the templates' texts written out first, then
# lupdate over the folders that word the window's texts. Run as
#   cmake -DLUPDATE=… -DRESOURCE_TEXTS=… -DWORK=… -DSOURCE_ROOT=… -DTS=… -P UpdateCatalog.cmake
# Without line numbers in the catalog, it changes only when a text does.
foreach(var LUPDATE RESOURCE_TEXTS WORK SOURCE_ROOT TS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "UpdateCatalog.cmake needs -D${var}=")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
set(resource_marks ${WORK}/ResourceTexts.marks.cpp)
execute_process(COMMAND ${RESOURCE_TEXTS} ${resource_marks} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pitlark-resource-texts failed (${status})")
endif()

# The folders that word what the window, the browser and their boxes show; a folder a later change
# moves away is simply not there.
set(dirs)
foreach(dir app dialogs protocol query serverlist sweep echo browser platform/core platform/os platform/windowing platform/qt)
  if(IS_DIRECTORY ${SOURCE_ROOT}/${dir})
    list(APPEND dirs ${SOURCE_ROOT}/${dir})
  endif()
endforeach()

execute_process(
  COMMAND ${LUPDATE} -silent -locations none -extensions cpp,h
          -tr-function-alias QT_TRANSLATE_NOOP+=PITLARK_TEXT,translate+=TranslateText
          ${dirs} ${resource_marks} -ts ${TS}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}): ${out}${err}")
endif()
if(err)
  message(WARNING "lupdate: ${err}")
endif()
