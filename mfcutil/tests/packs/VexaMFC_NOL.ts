<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="de_DE">
<context>
    <name>VexaMFC</name>
    <message>
        <source>100</source>
        <translation>No language: Select this line</translation>
    </message>
    <message>
        <source>401</source>
        <translation>Delete?</translation>
    </message>
</context>
</TS>
