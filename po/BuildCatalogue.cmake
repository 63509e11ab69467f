# Extracts the marked texts from the sources, refuses a translation that lacks one of them or holds an
# untranslated or fuzzy message, and compiles it. Run by po/CMakeLists.txt with the programs and files named.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${out}${err}")
    endif()
    set(output "${out}${err}" PARENT_SCOPE)
endfunction()

get_filename_component(folder ${POT_FILE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
run(${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=tr --keyword=qtr --keyword=N_ --add-comments=Translators:
    --sort-by-file --package-name=sealcheck --directory=${SOURCE_DIR} --output=${POT_FILE} ${SOURCES})
# Every text the sources mark has a translation that is neither empty nor fuzzy.
run(${MSGCMP} ${PO_FILE} ${POT_FILE})
foreach(kind untranslated only-fuzzy)
    run(${MSGATTRIB} --${kind} --no-obsolete ${PO_FILE})
    if(NOT output STREQUAL "")
        message(FATAL_ERROR "${PO_FILE} holds messages that are ${kind}:\n${output}")
    endif()
endforeach()
get_filename_component(folder ${MO_FILE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
run(${MSGFMT} --check --statistics --output-file=${MO_FILE} ${PO_FILE})
message(STATUS "${PO_FILE}: ${output}")
