# Writes the catalogue template from the program's sources (tests excluded).
set(folders app service items details groups exchange settings desktop)
set(sources)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
# Besides the lookups themselves (tr_plural for texts with a count), the helpers that pass their first argument
# through the lookup: tr_wx and with_accelerator (menus), translated_with
# (messages with a number or item number in place of %s).
execute_process(
  COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=_ --keyword=tr --keyword=wxTRANSLATE
          --keyword=wxPLURAL:1,2 --keyword=tr_plural:1,2 --keyword=tr_wx --keyword=with_accelerator:1 --keyword=translated_with:1 --package-name=Pandrel --add-comments=TRANSLATORS:
          --sort-by-file -o ${POT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
