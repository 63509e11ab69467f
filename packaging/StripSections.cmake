# Run by cpack on the staged package tree before it packs: removes from every ELF file the sections that only name
# the tools that built it (.comment, the compiler's version; .note), as Debian's packages ship their programs.
# The build ID note (.note.gnu.build-id) stays: debuggers find the matching debug information by it.

file(GLOB_RECURSE _files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(_file IN LISTS _files)
    if(IS_SYMLINK "${_file}")
        continue()
    endif()
    file(READ "${_file}" _magic LIMIT 4 HEX)
    if(_magic STREQUAL "7f454c46")
        execute_process(COMMAND "${CPACK_SEAL_STRIP}" --remove-section=.comment --remove-section=.note "${_file}"
                        RESULT_VARIABLE _status)
        if(NOT _status EQUAL 0)
            message(FATAL_ERROR "${CPACK_SEAL_STRIP} could not strip ${_file}")
        endif()
    endif()
endforeach()
