<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>VexaTool</name>
    <message>
        <source>100</source>
        <translation>English: Select this line for English</translation>
    </message>
    <message>
        <source>7408</source>
        <translation>VxPerpendicular</translation>
    </message>
    <message>
        <source>37006</source>
        <translation>Drop a perpendicular
Drop a perpendicular</translation>
    </message>
</context>
</TS>
