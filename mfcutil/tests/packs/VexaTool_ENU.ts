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
        <source>200</source>
        <translation>Plumb line</translation>
    </message>
</context>
</TS>
