include_guard(GLOBAL)

# Compresses `file` (a path in the build tree) at build time into `file`.gz,
# the way Debian wants manual pages and changelogs: gzip -9 without the name
# and time stamp, so that the same input always gives the same bytes. The
# compressed file's path goes to `out_var`.
function(orvanel_gzip_file file out_var)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 -n -k -f ${file}
    DEPENDS ${file}
    VERBATIM)
  set(${out_var} ${file}.gz PARENT_SCOPE)
endfunction()
