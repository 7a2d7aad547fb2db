<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="de_DE">
<context>
    <name>VexaMFC</name>
    <message>
        <source>401</source>
        <translation>Vuole davvero cancellare i dati scelti ?</translation>
    </message>
</context>
</TS>
