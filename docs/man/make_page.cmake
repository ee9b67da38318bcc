# cmake -DSCDOC=... -DSOURCE=page.1.scd -DPAGE=page.1.gz -P make_page.cmake
# The page dated by its source's last change, so a build makes the same
# bytes from the same source.
get_filename_component(dir ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
string(REGEX REPLACE "\\.gz$" "" roff ${PAGE})
file(TIMESTAMP ${SOURCE} epoch "%s" UTC)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${roff} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "scdoc could not read ${SOURCE}")
endif()
execute_process(COMMAND gzip -9nf ${roff} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress ${roff}")
endif()
