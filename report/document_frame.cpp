#include "report/document_frame.h"

#include "enumformats_version.h"

const char kProlog[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
    "<html lang=\"ja\">\r\n"
    "<head>\r\n"
    " <meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">\r\n"
    " <title>Surface Format Enumeration on DirectX 7.0</title>\r\n"
    " <link rel=\"stylesheet\" type=\"text/css\" href=\"enumeration.css\">\r\n"
    "</head>\r\n"
    "\r\n"
    "<body>\r\n"
    "<h1>Surface Format Enumeration on DirectX 7.0</h1>\r\n"
    "<div class=copyright align=right>enumformats " ENUMFORMATS_VERSION "</div>\r\n";

const char kD3DMethodHeading[] = "<hr>\r\n<h2>D3D method</h2>\r\n";
const char kD3DXMethodHeading[] = "<hr>\r\n<h2>D3DX method</h2>\r\n";
const char kEpilog[] = "<hr></body></html>\r\n";
