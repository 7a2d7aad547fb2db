<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>VexaMFC</name>
    <message>
        <source>100</source>
        <translation>English: Select this line for English</translation>
    </message>
    <message>
        <source>401</source>
        <translation>Do you really want to delete the selected data ?</translation>
    </message>
    <message>
        <source>404</source>
        <translation>Page %d</translation>
    </message>
    <message>
        <source>M450.35205</source>
        <translation>Sort column ascending</translation>
    </message>
</context>
</TS>
