# Makes the page, one self-contained file: index.html with the module
# (MODULE, as hexadecimal text) and the script (SCRIPT) put in its place.
# Run by the build: cmake -DTEMPLATE=... -DSCRIPT=... -DMODULE=... -DPAGE=... -P page.cmake
cmake_minimum_required(VERSION 3.16)
file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
# Its lines of comment alone go (the source keeps them): the page is
# downloaded, the source read.
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" script "${script}")
file(READ ${MODULE} module HEX)
# The script goes inside a script element: text that would end it there
# would end the page's script early.
string(TOLOWER "${script}" lower)
if(lower MATCHES "</script|<!--")
  message(FATAL_ERROR "${SCRIPT} holds text that would end its script element in the page")
endif()
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@MODULE@" "${module}" page "${page}")
file(WRITE ${PAGE} "${page}")
