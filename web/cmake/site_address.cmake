# index.html for a site published at URL: the preview picture named by its full address, and
# the page's own address, as Open Graph and Twitter cards want them.
#   cmake -DSOURCE=index.html -DOUTPUT=out.html -DURL=https://example.org/show/ -P site_address.cmake
if(NOT URL MATCHES "^https?://[^ \"<>]+$")
  message(FATAL_ERROR "KORVELIN_SITE_URL is not an http or https address: ${URL}")
endif()
if(NOT URL MATCHES "/$")
  string(APPEND URL "/")
endif()
file(READ ${SOURCE} page)
string(REPLACE "content=\"preview.png\"" "content=\"${URL}preview.png\"" page "${page}")
string(REPLACE "<meta property=\"og:type\" content=\"website\">"
  "<meta property=\"og:type\" content=\"website\">\n<meta property=\"og:url\" content=\"${URL}\">"
  page "${page}")
file(WRITE ${OUTPUT} "${page}")
