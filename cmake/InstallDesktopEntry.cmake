# Runs at install time (install(SCRIPT)): writes the desktop entry from VLT_DESKTOP_TEMPLATE
# with the installed program's absolute path, CMAKE_INSTALL_PREFIX/VLT_DESKTOP_PROGRAM, and
# installs it to share/applications (file(INSTALL) honours DESTDIR and the manifest).
set(vlt_exec "${CMAKE_INSTALL_PREFIX}/${VLT_DESKTOP_PROGRAM}")
# Exec takes the path as one quoted argument: inside the quotes " ` $ and \ are escaped with
# a backslash; the key's value then escapes every backslash once more, and % as %%.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" vlt_exec_quoted "${vlt_exec}")
string(REPLACE "\\" "\\\\" vlt_exec_quoted "${vlt_exec_quoted}")
string(REPLACE "%" "%%" vlt_exec_quoted "${vlt_exec_quoted}")
set(VLT_DESKTOP_EXEC "\"${vlt_exec_quoted}\"")
# TryExec is a plain string value (no quoting), only backslashes escaped.
string(REPLACE "\\" "\\\\" VLT_DESKTOP_TRYEXEC "${vlt_exec}")
configure_file("${VLT_DESKTOP_TEMPLATE}" "${VLT_DESKTOP_WORK}/veltrop.desktop" @ONLY)
file(INSTALL "${VLT_DESKTOP_WORK}/veltrop.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
